/*
 * Builds a temporary plug-in folder, has the loader scan it, and gives tests the resulting legacy
 * filter modules, filters and sequence effects. SetUp only copies libraries and writes their JSON
 * manifests; nothing is loaded until a test calls Scan, which also connects the scripted libraries
 * to ScriptedEntry. From then on a call into a scripted library goes through ScriptedEntry to the
 * one process-wide CurrentHandler, which the test sets. The frame helpers address pixels from the
 * top although the rows are addressed bottom-up in memory.
 */
#pragma once
// A plug-in folder with the legacy test plug-ins and the Posterize sample, scanned by the real loader into the
// process's legacy filter factory, and a scripted plug-in whose answers come from the running test.

#include "API/Inc/Filter/VideoFilterFactory.h"
#include "Platform/Core/ClassFactory.h"
#include "Platform/Core/MainThread.h"
#include "Platform/Frames/VideoFrameLibrary.h"
#include "Platform/Importer/Importer.h"
#include "Platform/Memory/Memory.h"
#include "Platform/PluginLoader/MetaPluginLoader.h"
#include "Platform/PluginLoader/PluginLoader.h"
#include "Platform/PluginSupport/StateFolder.h"
#include "Platform/Project/FilterRenderParameters.h"
#include "Platform/Project/Media.h"
#include "Platform/Project/Project.h"
#include "Platform/Project/SequenceBuilder.h"
#include "Platform/VideoRenderer/VideoRenderer.h"
#include "Src/Legacy/Filter.h"
#include "Src/Legacy/FilterFactory.h"
#include "Src/Legacy/FilterModule.h"
#include "Src/Legacy/FilterRecord.h"
#include "Src/Module/ModuleFactories.h"
#include "Tests/Importer/TestClips.h"
#include "Tests/Support/PluginReports.h"
#include "Tests/Support/RenderFixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>

namespace LegacyTest {

using zumcore::classref::InterfaceRef;
using zumcore::classref::UnknownBase;
using zummediatypes::TickTime;
using FrameRef = InterfaceRef<MF::IVideoFrame>;
using Handler = std::function<int16_t(int16_t inSelector, LegacyFilterRecord* ioRecord)>;

inline constexpr zummediatypes::FrameRate kNTSC{8475667200}; ///< 29.97 frames per second
inline constexpr uint32_t kNTSCSampleSize = 1001;

// These match names have to equal the ones in the manifests. SetUp writes all of them itself
// except kPosterizeName, which has to match the manifest that comes with the sample.
inline const char* const kScriptedName = "TL.Test Scripted";
inline const char* const kPosterizeName = "TL.Sample Posterize";
inline const char* const kMetaFilterName = "TL.Test Meta Filter";
inline const char* const kSquarePosterizeName = "TL.Test Square Posterize";
inline const char* const kFieldInterpolateName = "TL.ORVN Field Interpolate";

/// The scripted plug-in's property list: a parameter of each kind of value the blob holds, 18 bytes in all.
inline constexpr const char* kScriptedParams = R"([
    {"name": "Amount", "dataType": 2, "uiType": 2, "validMin": -100, "validMax": 100, "sliderMin": -10,
     "sliderMax": 10, "flags": 8},
    {"name": "Gain", "dataType": 10, "uiType": 2, "validMin": 0, "validMax": 4, "sliderMin": 0, "sliderMax": 2},
    {"name": "Tint", "dataType": 12, "uiType": 5, "sliderMin": 1, "sliderMax": 200},
    {"name": "Data", "dataType": 0, "opaqueSize": 3},
    {"name": "Enabled", "dataType": 13, "uiType": 8}
])";
// Has to change together with kScriptedParams; the opaque Data parameter alone accounts for 3 of
// these bytes.
inline constexpr uint32_t kScriptedBlobSize = 18;

// Reads a T at a byte offset of the record, for fields that a test addresses by position; RECORD
// does the same by field name. The caller has to choose a T that fits the field at that offset.
template <class T>
T Field(const LegacyFilterRecord& inRecord, size_t inOffset)
{
    return ML::ReadRecordField<T>(inRecord, inOffset);
}
#define RECORD(record, field) VANTREL_RECORD_GET(record, field)

/// The running test's answers for every scripted library of the folder.
inline Handler& CurrentHandler()
{
    // A static local of an inline function is one object for the whole program, so every test
    // source that includes this header sets and reads the same handler. It also outlives each
    // test, which is why TearDown clears it.
    static Handler sHandler;
    return sHandler;
}

// The function the scripted libraries call. It looks the handler up on each call, so a test can
// change its answers after Scan without installing anything again. With no handler set it answers
// 0, and a null inRecord reaches the handler as a null record.
inline int16_t ScriptedEntry(int16_t inSelector, LegacyFilterRecord** inRecord)
{
    const Handler& handler = CurrentHandler();
    return handler ? handler(inSelector, inRecord ? *inRecord : nullptr) : 0;
}

/// An 8-bit BGRA frame whose channel c of pixel (x, y from the top) is inValue(x, y, c).
inline FrameRef MakeFrame(int32_t inWidth, int32_t inHeight,
                          const std::function<uint8_t(int32_t, int32_t, int32_t)>& inValue,
                          zummediatypes::PixelAspectRatio inRatio = {1, 1})
{
    FrameRef frame;
    EXPECT_EQ(
        VF::CreateVideoFrame(frame, zummediatypes::kPixelFormat_BGRA_4444_8u, inWidth, inHeight, inRatio, true, true),
        0);
    InterfaceRef<VF::IVideoFrameMemoryAccess> memory(frame);
    InterfaceRef<VF::IVideoFrame2DPixelMemoryAccess> rows(frame);
    for (int32_t y = 0; y < inHeight; ++y)
    {
        // Row 0 in memory is the bottom of the picture, so y is flipped: in a frame 8 high, y = 0
        // is written to memory row 7. The stride comes from the frame because a row can be longer
        // than inWidth * 4 bytes, and the cast makes the product pointer-sized.
        uint8_t* row = memory->GetPixels() + static_cast<ptrdiff_t>(inHeight - 1 - y) * rows->GetRowBytes();
        for (int32_t x = 0; x < inWidth; ++x)
            for (int32_t c = 0; c < 4; ++c)
                row[x * 4 + c] = inValue(x, y, c);
    }
    return frame;
}

// Reads back with the same flip and channel order as MakeFrame, 0 to 3 for B, G, R and A. It
// assumes an 8-bit BGRA frame and checks no bounds, so the coordinates have to lie inside the
// frame.
inline uint8_t ChannelAt(const FrameRef& inFrame, int32_t inX, int32_t inY, int32_t inChannel)
{
    InterfaceRef<VF::IVideoFrameMemoryAccess> memory(inFrame);
    InterfaceRef<VF::IVideoFrame2DPixelMemoryAccess> rows(inFrame);
    const int32_t height = inFrame->GetBounds().Height();
    return memory->GetPixels()[static_cast<ptrdiff_t>(height - 1 - inY) * rows->GetRowBytes() + inX * 4 + inChannel];
}

// A test normally sets CurrentHandler, calls Scan, and then uses Module, Create or AddEffect.
// Before Scan the folder is filled, but its plug-ins are not yet known to the factory.
class LegacyFixture : public VantrelTest::RenderFixture
{
protected:
    void SetUp() override
    {
        // A fatal failure in here returns from SetUp at once, so the steps below never run without
        // a started renderer.
        ASSERT_NO_FATAL_FAILURE(StartRendering("vantrel-legacy"));
        ML::ImporterHost::Initialize();
        ML::RegisterModuleClasses();
        RegisterFactory();
        AddLibrary(VANTREL_TEST_PLUGIN_SCRIPTED, "Scripted", kScriptedName, kScriptedParams);
        // The same binary as Scripted under a second file and match name, which gives two modules.
        // Both call the same handler, which receives only the selector and the record.
        AddLibrary(VANTREL_TEST_PLUGIN_SCRIPTED, "Interpolate", kFieldInterpolateName, kScriptedParams);
        AddLibrary(VANTREL_TEST_PLUGIN_CRASHING, "Crashing", "TL.Test Crashing", "[]");
        AddLibrary(VANTREL_SAMPLE_POSTERIZE, "SquarePosterize", kSquarePosterizeName,
                   R"([{"name": "Levels", "dataType": 3, "uiType": 2, "validMin": 2, "validMax": 256}])",
                   kSquarePixelsFlag);
        // A meta-plug-in library with one filter, served by its one entry with the argument 7.
        std::filesystem::copy_file(VANTREL_TEST_PLUGIN_META, mPlugins / "Meta.so");
        std::ofstream(mPlugins / "Meta.tarl.json")
            << R"([{"kind": "TLMP", "matchName": ")" << kMetaFilterName
            << R"(", "title": "Meta Filter", "category": "Tests", "version": 3, "filterInfo": {"flags": 0}, )"
            << R"("metaPlugin": {"type": 6, "entryPoint": "MetaEntry", "argument": 7}}])";
        // Registered ahead of any Scan, so the loader already has a function for the meta-plug-in
        // entry when it meets Meta.tarl.json.
        ML::MetaPluginLoader::RegisterMetaPluginHandlerFunction(ML::kMetaPluginType_LegacyFilter,
                                                                ML::HandleMetaPluginFilter);
        std::filesystem::copy_file(VANTREL_SAMPLE_POSTERIZE, mPlugins / "Posterize.so");
        std::filesystem::copy_file(VANTREL_SAMPLE_POSTERIZE_TARL, mPlugins / "Posterize.tarl.json");
        // Taken last, so handles that already exist after the setup are not counted against the
        // test, while those made by Scan or later are.
        mLiveHandles = ML::Memory::GetLiveHandleCount();
    }

    void TearDown() override
    {
        // The handler often captures locals of the test body, which are gone by now, so it is
        // emptied before the steps below can lead to another plug-in call.
        CurrentHandler() = nullptr;
        ML::MetaPluginLoader::RegisterMetaPluginHandlerFunction(ML::kMetaPluginType_LegacyFilter, {});
        ML::RegisterPluginModuleFactory(ML::TalvioVideoFilterFactory::kIID, {});
        StopRendering();
    }

    /// A fresh process's legacy filter factory, known to the loader.
    void RegisterFactory()
    {
        ML::RegisterPluginModuleFactory(ML::TalvioVideoFilterFactory::kIID,
                                        InterfaceRef<ML::IPluginModuleFactory>(ML::AcquireTalvioVideoFilterFactory()));
    }
    /// Lets the loader and the factory go, as a process that ends does.
    void DropFactory() { ML::RegisterPluginModuleFactory(ML::TalvioVideoFilterFactory::kIID, {}); }

    /// The property list's flag of filters that render and show their dialog in square pixels.
    static constexpr uint32_t kSquarePixelsFlag = 0x20000;

    // Adds one library and its manifest under the same base name. inName has to be new in the
    // folder, since copy_file throws if the target exists. The names go into the JSON unescaped,
    // so they cannot hold quotes or backslashes, and inParams has to be a complete JSON array.
    void AddLibrary(const char* inLibrary, const std::string& inName, const std::string& inMatchName,
                    const std::string& inParams, uint32_t inFlags = 0)
    {
        std::filesystem::copy_file(inLibrary, mPlugins / (inName + ".so"));
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement and is complete before a scan. inFlags is written in decimal, as JSON
        // requires: 0x20000 becomes 131072.
        std::ofstream(mPlugins / (inName + ".tarl.json"))
            << R"([{"kind": "TLFT", "matchName": ")" << inMatchName << R"(", "title": ")" << inName
            << R"(", "category": "Tests", "version": 2, "filterInfo": {"flags": )" << inFlags << R"(}, "params": )"
            << inParams << "}]";
    }

    // The scripts are installed after the scan because the modules are found through the factory
    // that the scan fills. A test that scans by other means has to call InstallScript itself.
    ML::PluginScanReport Scan()
    {
        const ML::PluginScanReport report = ML::ScanPluginFolders({mPlugins});
        InstallScript(kScriptedName);
        InstallScript(kFieldInterpolateName);
        return report;
    }

    /// Points the scripted library of the module at the test's handler.
    void InstallScript(const char* inMatchName)
    {
        // A module that was not found is skipped without a failure, so Scan also works for tests
        // in which the scripted libraries do not load.
        const auto module = Module(inMatchName);
        if (!module)
            return;
        using Setter = void (*)(int16_t(*)(int16_t, LegacyFilterRecord**));
        // The cast is unchecked, so Setter has to match the signature of the function the library
        // exports. A library without that export is left as it is.
        if (auto setter = reinterpret_cast<Setter>(module->GetPluginImpl()->GetEntryPoint(u"LegacyTestSetHandler")))
            setter(ScriptedEntry);
    }

    InterfaceRef<ML::IVideoFilterFactory> Central() const
    {
        return InterfaceRef<ML::IVideoFilterFactory>(
            zumcore::classref::CreateClassInstanceRef(ML::kVideoFilterFactoryClassID));
    }
    // Looks only among filters of the legacy kind, and the result can be null, so callers have to
    // check it.
    InterfaceRef<ML::TalvioVideoFilterModule> Module(const char* inMatchName) const
    {
        return InterfaceRef<ML::TalvioVideoFilterModule>(Central()->FindVideoFilterModuleOfKind(
            zumcore::utility::ImmutableString(inMatchName), ML::kFilterType_Legacy));
    }
    InterfaceRef<ML::TalvioVideoFilter> Create(const char* inMatchName) const
    {
        return InterfaceRef<ML::TalvioVideoFilter>(
            Central()->CreateVideoFilter(zumcore::utility::ImmutableString(inMatchName)));
    }

    /// A sequence of inRate and field type with one clip, and a component of the effect with inParams on it.
    BE::ComponentParamVector AddEffect(const char* inMatchName, const std::vector<BE::ParamSpec>& inParams,
                                       zummediatypes::FrameRate inRate = kNTSC,
                                       zummediatypes::FieldType inFieldType = zummediatypes::kFieldType_Progressive)
    {
        mProject = BE::CreateProject(u"Legacy");
        // Media and clip share this length and both time starts are zero, so the clip shows the
        // whole media. Its size and rate also equal those of the sequence.
        const TickTime length(100, inRate);
        auto clip = BE::CreateMasterClip(mProject, u"Clip",
                                         BE::CreateMedia(BE::VideoMediaInfo(u"clip.mp4", 16, 8, inRate, length)));
        BE::SequenceBuilder edit(mProject, u"Edit", BE::SequenceFormat{16, 8, inRate, {1, 1}, inFieldType, {}});
        edit.AddVideoTracks(1);
        mItem = edit.AddClip(0, clip, {.mStart = TickTime(), .mInPoint = TickTime(), .mDuration = length});
        mSequence = edit.GetSequence();
        mComponent = BE::AddComponent(BE::Ref<BE::IComponentOwner>(mItem), inMatchName, u"Effect", inParams);
        BE::ComponentParamVector params;
        // Keeps the component's own order, so params[i] is the parameter of index i.
        for (size_t i = 0; i < mComponent->GetParamCount(); ++i)
            params.push_back(mComponent->GetParam(i));
        return params;
    }

    // Sets just the field type and the quality; everything else keeps the defaults of
    // FilterRenderParameters.
    static BE::FilterRenderParameters
    Request(zummediatypes::FieldType inFieldType = zummediatypes::kFieldType_Progressive,
            int32_t inQuality = zummediatypes::kRenderQuality_High)
    {
        BE::FilterRenderParameters request;
        request.SetFieldType(inFieldType);
        request.SetQuality(inQuality);
        return request;
    }

    /// Every handle the test made is gone again.
    void ExpectNoHandleLeft() const { EXPECT_EQ(ML::Memory::GetLiveHandleCount(), mLiveHandles); }

    // The baseline for ExpectNoHandleLeft, which compares for equality, so a handle released once
    // too often fails as well as a leaked one.
    size_t mLiveHandles = 0;
    // AddEffect fills these four and replaces them on each call, so they refer to the latest
    // project only.
    BE::Ref<BE::IProject> mProject;
    BE::Ref<BE::ISequence> mSequence;
    BE::Ref<BE::ITrackItem> mItem;
    BE::Ref<BE::IComponent> mComponent;
};

} // namespace LegacyTest
