/*
 * Checks that the registered suites hold the expected host functions, then calls such functions
 * directly for format answers, the background frame, and format and transition declarations.
 * Acquire looks tables up through the basic suite, so RegisterFXKOTASuites has to run before it.
 * The later tests call the functions by name and use an FXEffectReference on the stack as the
 * effect. The declarations test depends on its own order: its first loop needs a process without
 * an effect factory, and its second loop needs the one registered in between.
 */
#include "PixelFixture.h"

#include "API/Inc/Plugin/EffectPixelSuites.h"
#include "API/Inc/Plugin/EffectSuites.h"
#include "API/Inc/Plugin/LegacySDK.h"
#include "Platform/Core/ClassFactory.h"
#include "Platform/PluginSupport/SuiteRegistry.h"
#include "Src/FXSupport/FXEffectReference.h"
#include "Src/FXSupport/Pixels/IterateCallbacks.h"
#include "Src/FXSupport/Pixels/WorldCallbacks.h"
#include "Src/FXSupport/Suites/PixelFormatSuites.h"
#include "Src/FXSupport/Suites/SuiteRegistration.h"
#include "Src/Module/FXVideoFilterFactory.h"

#include <array>
#include <memory>

namespace PixelTest {
namespace {

// Releases the suite as soon as it is found, so callers hold no reference and rely on the table
// staying in place. Null means that the suite was not found under that name and version. The cast
// is unchecked: Suite has to be the struct that belongs to the name.
template <class Suite>
const Suite* Acquire(const char* inName, int32_t inVersion)
{
    const void* table = nullptr;
    const LDBasicSuite* basic = ML::LindellSupport::SDKCallback_GetLDBasicSuite();
    if (basic->AcquireSuite(inName, inVersion, &table) != kLDErr_None)
        return nullptr;
    basic->ReleaseSuite(inName, inVersion);
    return static_cast<const Suite*>(table);
}

TEST(PixelSuites, AreRegisteredWithTheirTables)
{
    ASSERT_EQ(ML::RegisterFXKOTASuites(), 0);
    for (int32_t version : {1, 2})
    {
        const auto* iterate = Acquire<KX_Iterate8Suite>(kKXIterate8Suite, version);
        ASSERT_NE(iterate, nullptr) << version;
        EXPECT_EQ(iterate->iterate, &ML::FX40CB_iterate);
        EXPECT_EQ(iterate->iterate_origin, &ML::FX40CB_iterate_origin);
        EXPECT_EQ(iterate->iterate_lut, &ML::FX40CB_iterate_lut);
        EXPECT_EQ(iterate->iterate_origin_non_clip_src, &ML::FX40CB_iterate_origin_non_clip_src);
        EXPECT_EQ(iterate->iterate_generic, &ML::FX40CB_iterate_generic);
    }
    const auto* world = Acquire<KX_WorldSuite2>(kKXWorldSuite, 2);
    ASSERT_NE(world, nullptr);
    EXPECT_EQ(world->new_world, &ML::FX70CB_world_NewWorld);
    EXPECT_EQ(world->get_pixel_format, &ML::FX70CB_world_GetPixelFormat);

    const auto* formats = Acquire<KX_PixelFormatSuite1>(kKXPixelFormatSuite, 1);
    ASSERT_NE(formats, nullptr);
    EXPECT_EQ(formats->convert_color_to_pixel_formatted_data, &ML::FXKOTA_ConvertColorToPixelFormattedData);
    const auto* background = Acquire<KX_BackgroundFrameSuite1>(kKXBackgroundFrameSuite, 1);
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(background->get_background_frame, &ML::FXKOTA_GetBackgroundFrame);

    // Version 1 is read through the version 2 struct as well, so its table has to be just as long,
    // with the start and end entries set to null.
    const auto* transition1 = Acquire<KX_TransitionSuite2>(kKXTransitionSuite, 1);
    const auto* transition2 = Acquire<KX_TransitionSuite2>(kKXTransitionSuite, 2);
    ASSERT_NE(transition1, nullptr);
    ASSERT_NE(transition2, nullptr);
    EXPECT_EQ(transition1->register_transition_input_param, &ML::FXKOTA_RegisterTransitionInputParam);
    EXPECT_EQ(transition1->register_transition_start_param, nullptr);
    EXPECT_EQ(transition1->register_transition_end_param, nullptr);
    EXPECT_EQ(transition2->register_transition_end_param, &ML::FXKOTA_RegisterTransitionEndParam);
}

TEST(PixelFormatSuite, AnswersFormatQuestionsWithoutAnEffect)
{
    const VF::FrameRef frame =
        MakeFrame(2, 2, zummediatypes::kFieldType_Progressive, zummediatypes::kPixelFormat_BGRA_4444_8u);
    KX_LayerDef world{};
    ASSERT_TRUE(VF::NewKX_WorldFromExistingVideoFrame(frame, &world, false, zummediatypes::kFieldType_Progressive, 0));
    uint32_t format = 0;
    EXPECT_EQ(ML::FXKOTA_GetPixelFormat(&world, &format), KX_Err_NONE);
    EXPECT_EQ(format, kTlPixelFormat_BGRA_4444_8u);
    EXPECT_EQ(ML::FXKOTA_GetPixelFormat(nullptr, &format), KX_Err_BAD_ARGUMENT);
    EXPECT_EQ(ML::FXKOTA_GetPixelFormat(&world, nullptr), KX_Err_BAD_ARGUMENT);
    VF::DisposeKX_WorldFromVideoFrame(&world);

    // Room for four 32-bit channels. The buffer is reused, so a check reads what the latest
    // successful call left in it.
    std::array<uint8_t, 16> pixel{};
    EXPECT_EQ(ML::FXKOTA_GetWhiteForPixelFormat(kTlPixelFormat_BGRA_4444_8u, pixel.data()), KX_Err_NONE);
    EXPECT_EQ(pixel[0], 255);
    EXPECT_EQ(pixel[3], 255);
    // In BGRA order byte 0 is blue and byte 3 is alpha, so black drops the colour to 0 but stays
    // opaque.
    EXPECT_EQ(ML::FXKOTA_GetBlackForPixelFormat(kTlPixelFormat_BGRA_4444_8u, pixel.data()), KX_Err_NONE);
    EXPECT_EQ(pixel[0], 0);
    EXPECT_EQ(pixel[3], 255);
    // The four values land in the order they are passed: 1.0, 1.0 and 0.0 become bytes 255, 255
    // and 0. Byte 0 was 0 after the black call, so its 255 comes from this one.
    EXPECT_EQ(
        ML::FXKOTA_ConvertColorToPixelFormattedData(kTlPixelFormat_ARGB_4444_8u, 1.0f, 1.0f, 0.0f, 0.0f, pixel.data()),
        KX_Err_NONE);
    EXPECT_EQ(pixel[0], 255);
    EXPECT_EQ(pixel[1], 255);
    EXPECT_EQ(pixel[2], 0);
    EXPECT_EQ(ML::FXKOTA_GetBlackForPixelFormat(kTlPixelFormat_Invalid, pixel.data()), KX_Err_BAD_ARGUMENT);

    // These two answer that they are not implemented even for null arguments, rather than calling
    // the arguments bad.
    EXPECT_EQ(ML::FXKOTA_NewWorldOfPixelFormat(nullptr, 1, 1, 0, 0, nullptr), KX_Err_NOT_IMPLEMENTED);
    EXPECT_EQ(ML::FXKOTA_DisposeWorld(nullptr, &world), KX_Err_NOT_IMPLEMENTED);
}

TEST(BackgroundFrameSuite, HandsOutTheRendersFrameAndMarksItUsed)
{
    ML::FXEffectReference effect;
    // A non-null marker that is never to be followed. It shows, like the 7 in mode, that a call
    // without a frame still succeeds and overwrites both outputs.
    KX_LayerDef* world = reinterpret_cast<KX_LayerDef*>(&effect);
    int32_t mode = 7;
    ASSERT_EQ(ML::FXKOTA_GetBackgroundFrame(effect.AsProgressInfo(), &world, &mode), KX_Err_NONE);
    EXPECT_EQ(world, nullptr) << "outside a render";
    EXPECT_EQ(mode, -1);

    KX_LayerDef background{};
    effect.SetBackgroundFrame(&background, 12);
    // Setting a frame does not count as using it, and neither does the earlier call that found
    // none.
    EXPECT_FALSE(effect.WasBackgroundFrameUsed());
    // The second round shows that handing the frame out does not take it away.
    for (int call = 0; call < 2; ++call)
    {
        ASSERT_EQ(ML::FXKOTA_GetBackgroundFrame(effect.AsProgressInfo(), &world, &mode), KX_Err_NONE);
        EXPECT_EQ(world, &background);
        EXPECT_EQ(mode, 12);
    }
    EXPECT_TRUE(effect.WasBackgroundFrameUsed());

    // A reference that is no effect, and missing outputs, are refused before anything is read or written.
    std::array<uint8_t, sizeof(ML::FXEffectReference)> stray{};
    // The zeroed block is as large as a real reference, so a check that looks inside it to
    // recognise an effect stays within the array.
    const auto strayRef = reinterpret_cast<KX_ProgressInfo>(stray.data());
    world = &background;
    EXPECT_EQ(ML::FXKOTA_GetBackgroundFrame(strayRef, &world, &mode), KX_Err_BAD_ARGUMENT);
    EXPECT_EQ(world, &background);
    EXPECT_EQ(ML::FXKOTA_GetBackgroundFrame(effect.AsProgressInfo(), nullptr, &mode), KX_Err_BAD_ARGUMENT);
    EXPECT_EQ(ML::FXKOTA_GetBackgroundFrame(effect.AsProgressInfo(), &world, nullptr), KX_Err_BAD_ARGUMENT);
    // Null gives a different error from a stray reference, generic instead of bad argument.
    EXPECT_EQ(ML::FXKOTA_GetBackgroundFrame(nullptr, &world, &mode), KX_Err_GENERIC);
}

TEST(PixelFormatSuite, DeclarationsNeedAValidEffectAndItsModule)
{
    ML::FXEffectReference effect;
    std::array<uint8_t, sizeof(ML::FXEffectReference)> stray{};
    const auto strayRef = reinterpret_cast<KX_ProgressInfo>(stray.data());
    // The plus sign turns each lambda into a plain function pointer, which gives them the one
    // common type an initializer list needs. Their order is tied to withoutModule further down,
    // index for index.
    const auto declarations = {
        +[](KX_ProgressInfo inRef) { return ML::FXKOTA_AddSupportedPixelFormat(inRef, kTlPixelFormat_BGRA_4444_8u); },
        +[](KX_ProgressInfo inRef) { return ML::FXKOTA_ClearSupportedPixelFormats(inRef); },
        +[](KX_ProgressInfo inRef) { return ML::FXKOTA_AddSupportedBackgroundTransferMode(inRef, 3, 4); },
        +[](KX_ProgressInfo inRef) { return ML::FXKOTA_RegisterTransitionInputParam(inRef, 2); },
        +[](KX_ProgressInfo inRef) { return ML::FXKOTA_RegisterTransitionStartParam(inRef, 2); },
        +[](KX_ProgressInfo inRef) { return ML::FXKOTA_RegisterTransitionEndParam(inRef, 2); },
    };
    for (auto declare : declarations)
    {
        // No effect factory runs in this process: that is a failure, never a silent success, and it is found
        // before the reference is looked at.
        EXPECT_EQ(declare(strayRef), KX_Err_GENERIC);
        EXPECT_EQ(declare(nullptr), KX_Err_GENERIC);
        EXPECT_EQ(declare(effect.AsProgressInfo()), KX_Err_GENERIC);
    }

    // With a factory, a stray reference is refused as such, and an effect whose module is gone can still clear
    // and name transition parameters, but not declare what it renders.
    static std::weak_ptr<ML::FXVideoFilterFactory> sFactory;
    // The static's initialiser runs once however often the test is repeated in a process, and only
    // after the loop above, which needs the factory to be absent.
    static const bool sRegistered = [] {
        zumcore::classref::ClassFactory::RegisterClass(
            ML::kFXVideoFilterFactoryClassGuid, ML::kFXVideoFilterFactoryClassID, "FXVideoFilterFactory",
            [](zumcore::classref::InterfaceRef<zumcore::classref::UnknownBase>& ioObject) {
                // The weak pointer does not keep the factory alive. Once the test's own shared
                // pointer is gone, lock gives null and an empty reference is handed out.
                ioObject = zumcore::classref::InterfaceRef<zumcore::classref::UnknownBase>(
                    std::shared_ptr<zumcore::classref::UnknownBase>(sFactory.lock()));
            });
        return true;
    }();
    ASSERT_TRUE(sRegistered);
    const std::shared_ptr<ML::FXVideoFilterFactory> factory = ML::FXVideoFilterFactory::Create();
    sFactory = factory;
    // Indexed like declarations: adding a pixel format (0) and a background transfer mode (2) need
    // the module and fail, while clearing (1) and the three transition parameters (3 to 5)
    // succeed.
    const KX_Err withoutModule[] = {KX_Err_GENERIC, KX_Err_NONE, KX_Err_GENERIC, KX_Err_NONE, KX_Err_NONE, KX_Err_NONE};
    size_t index = 0;
    for (auto declare : declarations)
    {
        // The same stray reference gave a generic error before the factory existed. Null gives a
        // generic error in both loops.
        EXPECT_EQ(declare(strayRef), KX_Err_BAD_ARGUMENT) << index;
        EXPECT_EQ(declare(nullptr), KX_Err_GENERIC) << index;
        EXPECT_EQ(declare(effect.AsProgressInfo()), withoutModule[index]) << index;
        ++index;
    }
}

} // namespace
} // namespace PixelTest
