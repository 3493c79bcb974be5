// What a capsule filter keeps in the project, and the JSON vocabulary it is written in. Restoring reads stored
// bytes, so damaged bytes must fail as stated and leave the filter as it was.

#include "API/Inc/Filter/CapsuleFilter.h"
#include "Platform/Capsule/CapsuleJSON.h"
#include "Src/Capsule/CapsuleJSONValues.h"
#include "Src/Capsule/CapsuleText.h"
#include "Src/Capsule/FXCapsuleFilter.h"
#include "Tests/Capsule/CapsuleTemplate.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <any>
#include <string>

using namespace CapsuleTesting;
using ML::Capsule::BinaryToText;
using ML::Capsule::TextToBinary;
using zumcore::classref::InterfaceRef;
using zumcore::serialization::JSONParse;
using zumcore::serialization::JSONValue;

namespace {

// Saves a capsule filter's parameters and frame as JSON text, restores them into another filter,
// and checks the decoders that reading relies on. Restoring starts from a filter without
// parameters whose frame is this 640 by 360 one, unlike the saved frame, so a frame applied by
// mistake is noticed. Restoring has three outcomes: everything usable is taken, nothing is taken
// and 0 is returned, or an exception leaves parameters and frame as they were. The decoder tests
// fix what happens to missing keys, wrong types and numbers too large for their target.
const zumcore::geom::RectT<int> kOtherFrame{0, 0, 640, 360};

// The cast is unchecked, so it holds only for filters made by CreateFXCapsuleFilter. The reference
// does not keep the filter alive; the caller's InterfaceRef has to.
ML::FXCapsuleFilter& Inside(const InterfaceRef<BE::IVideoFilter>& inFilter)
{
    return *static_cast<ML::FXCapsuleFilter*>(inFilter.Get());
}

/// A filter as the project makes one before restoring a saved state: without parameters.
InterfaceRef<BE::IVideoFilter> EmptyFilter()
{
    return ML::CreateFXCapsuleFilter({}, {}, kOtherFrame);
}

MF::BinaryData SavedState()
{
    MF::BinaryData state;
    EXPECT_EQ(ML::CreateFXCapsuleFilter(EveryTypeTemplate(), {}, kFrame)->GetPrivateInstanceData(state), 0);
    return state;
}

MF::BinaryData Bytes(std::u16string_view inText)
{
    return TextToBinary(inText);
}

// Widens char by char, which is right for ASCII only; it is used here for decimal digits.
WideString Widen(const std::string& inText)
{
    return WideString(inText.begin(), inText.end());
}

} // namespace

TEST(CapsuleState, SavesAndRestoresEveryParameterTypeAndTheFrame)
{
    const MF::BinaryData state = SavedState();
    const JSONValue saved = JSONParse(BinaryToText(state));
    ASSERT_TRUE(saved.is_object());
    EXPECT_EQ(saved.size(), 2u);
    EXPECT_EQ(saved["framesize"], JSONValue::parse(R"({"topleft":{"x":10,"y":20},"size":{"x":1920,"y":1080}})"));

    const auto restored = EmptyFilter();
    EXPECT_EQ(restored->SetPrivateInstanceData(state), 0);
    EXPECT_EQ(Inside(restored).GetCapsuleParams(), EveryTypeTemplate());
    EXPECT_EQ(Inside(restored).GetFrameRect(), kFrame);

    // Saved again, it is the same text.
    MF::BinaryData again;
    restored->GetPrivateInstanceData(again);
    // Byte equality also requires the order of keys and the number format to be stable from one
    // save to the next.
    EXPECT_EQ(again, state);
}

TEST(CapsuleState, OnlyAFilterWithoutParametersTakesAState)
{
    const MF::BinaryData untouched = Bytes(u"left alone");
    MF::BinaryData data = untouched;
    // With no parameters there is nothing to save: the call succeeds and does not even clear the
    // buffer.
    EXPECT_EQ(EmptyFilter()->GetPrivateInstanceData(data), 0);
    EXPECT_EQ(data, untouched);

    CapsuleParams one;
    // A single parameter is enough for the filter to refuse a whole state, frame included, while
    // still returning 0.
    one.SetParams({EveryTypeTemplate().GetParam(kMenu)});
    const auto filter = ML::CreateFXCapsuleFilter(one, {}, kOtherFrame);
    EXPECT_EQ(filter->SetPrivateInstanceData(SavedState()), 0);
    EXPECT_EQ(Inside(filter).GetCapsuleParams(), one);
    EXPECT_EQ(Inside(filter).GetFrameRect(), kOtherFrame);

    const auto empty = EmptyFilter();
    EXPECT_EQ(empty->SetPrivateInstanceData({}), 0);
    EXPECT_EQ(empty->GetNumParams(), 0u);
}

TEST(CapsuleState, OlderAndPartialForms)
{
    const WideString params =
        zumcore::serialization::GetJSONString(zumcore::serialization::JSONConvert(EveryTypeTemplate()), false);
    struct Case
    {
        const char* mName;
        WideString mText;
        bool mRestoresParams;
        zumcore::geom::RectT<int> mFrame;
    };
    // The top-level keys decide how a text is read. A capParams key marks the older form even when
    // its value is just 1 and the parameters sit under the wrapper, while a wrapper without that
    // key is ignored. In the frame case the rectangle holds edges: 4294967295 wraps to -1 in 32
    // bits, so right is 1 + -1 = 0, and bottom is 0 + -2 = -2 because the missing y counts as 0.
    const Case cases[] = {
        // Parameters alone, in the link's own form.
        {"older form", params, true, kOtherFrame},
        {"older form, wrapped", u"{\"capParams\":1,\"SerializerWrappedObject\":" + params + u"}", true, kOtherFrame},
        {"no frame", u"{\"capsuleparams\":" + params + u"}", true, kOtherFrame},
        {"frame alone",
         u"{\"framesize\":{\"topleft\":{\"x\":1},\"size\":{\"x\":4294967295,\"y\":-2}}}",
         false,
         {1, 0, 0, -2}},
        // Neither key at its top: nothing to restore.
        {"wrapped deeper", u"{\"SerializerWrappedObject\":" + params + u"}", false, kOtherFrame},
        {"not JSON", u"capParams", false, kOtherFrame},
    };
    for (const Case& testCase : cases)
    {
        SCOPED_TRACE(testCase.mName);
        const auto filter = EmptyFilter();
        // The result is 0 even for text that is not JSON, so only the parameter count and the
        // frame tell the cases apart.
        EXPECT_EQ(filter->SetPrivateInstanceData(Bytes(testCase.mText)), 0);
        EXPECT_EQ(Inside(filter).GetCapsuleParams().GetCount(), testCase.mRestoresParams ? size_t(kTemplateCount) : 0u);
        EXPECT_EQ(Inside(filter).GetFrameRect(), testCase.mFrame);
    }
}

TEST(CapsuleState, DamagedStateFailsAndChangesNothing)
{
    const WideString params =
        zumcore::serialization::GetJSONString(zumcore::serialization::JSONConvert(EveryTypeTemplate()), false);
    // A complete member without the object around it, to be appended after the parameters.
    const WideString goodFrame = u"\"framesize\":{\"topleft\":{\"x\":1,\"y\":2},\"size\":{\"x\":3,\"y\":4}}";
    const auto expectUnchanged = [](const InterfaceRef<BE::IVideoFilter>& inFilter) {
        EXPECT_EQ(inFilter->GetNumParams(), 0u);
        EXPECT_EQ(Inside(inFilter).GetFrameRect(), kOtherFrame);
    };
    const auto restore = [](const InterfaceRef<BE::IVideoFilter>& inFilter, const WideString& inText) {
        return inFilter->SetPrivateInstanceData(Bytes(inText));
    };

    // A frame that is not an object, with good parameters before it.
    {
        // The parameters are good here, so a restore that stored them before decoding the frame
        // would leave some behind. The second attempt can reuse the filter because the first left
        // it without parameters.
        const auto filter = EmptyFilter();
        EXPECT_THROW(restore(filter, u"{\"capsuleparams\":" + params + u",\"framesize\":7}"), std::bad_any_cast);
        expectUnchanged(filter);
        EXPECT_THROW(restore(filter, u"{\"capsuleparams\":" + params + u",\"framesize\":{\"size\":[]}}"),
                     std::bad_any_cast);
        expectUnchanged(filter);
    }
    // Parameters the link cannot read, with a good frame.
    const WideString damagedParams[] = {
        u"{\"capParams\":7}",
        u"{\"capParams\":[{\"type\":1}]}",
        u"{\"capParams\":[{\"type\":1,\"id\":\"a\",\"name\":\"\",\"flag\":true,\"localizedName\":\"\","
        u"\"localizedValue\":\"\",\"properties\":[{\"id\":4,\"kind\":99,\"value\":1}]}]}",
        u"{\"capParams\":[{\"type\":4294967296,\"id\":\"a\"}]}",
    };
    // Damage inside the parameters is reported as exCapsuleFormat, not as the bad_any_cast of a
    // damaged frame. The good frame beside it must not be applied either.
    for (const WideString& damaged : damagedParams)
    {
        SCOPED_TRACE(std::string(damaged.begin(), damaged.end()));
        const auto filter = EmptyFilter();
        WideString state = u"{\"capsuleparams\":";
        state.append(damaged).append(u",").append(goodFrame).append(u"}");
        EXPECT_THROW(restore(filter, state), duolan::exCapsuleFormat);
        expectUnchanged(filter);
    }
    // The older form with nothing under the wrapper.
    {
        const auto filter = EmptyFilter();
        EXPECT_THROW(restore(filter, u"{\"capParams\":[],\"SerializerWrappedObject\":null}"), std::runtime_error);
        expectUnchanged(filter);
    }

    // Nesting deep enough to overflow any reader that recurses.
    {
        const size_t depth = 200000;
        const auto filter = EmptyFilter();
        const WideString nested = WideString(depth, u'[') + WideString(depth, u']');
        // Under the parameters key the nesting is reported as a format error. Under a key that
        // restoring does not use, the same nesting is passed over and the call returns 0.
        EXPECT_THROW(restore(filter, u"{\"capsuleparams\":{\"capParams\":" + nested + u"}}"), duolan::exCapsuleFormat);
        EXPECT_EQ(restore(filter, u"{\"other\":" + nested + u"}"), 0);
        expectUnchanged(filter);
    }

    // Every cut of a good state either restores it whole or changes nothing, and an odd byte is dropped.
    const MF::BinaryData state = SavedState();
    // A step of 7 from 1 gives odd and even sizes in turn (1, 8, 15), so half of the cuts split a
    // two-byte character.
    for (size_t size = 1; size < state.GetSize(); size += 7)
    {
        const auto filter = EmptyFilter();
        // A cut may throw or return normally; both are accepted, and only the state of the filter
        // afterwards is judged.
        try
        {
            filter->SetPrivateInstanceData(MF::BinaryData(state.GetData(), size));
        }
        catch (const std::exception&)
        {}
        if (filter->GetNumParams() != 0)
            EXPECT_EQ(Inside(filter).GetCapsuleParams(), EveryTypeTemplate()) << size;
        else
            EXPECT_EQ(Inside(filter).GetFrameRect(), kOtherFrame) << size;
    }
}

TEST(CapsuleJSONValues, Decoders)
{
    using namespace ML::Capsule;
    const JSONValue object = JSONValue::parse(R"({
        "big": 4294967297, "negative": -1, "double": 2.5, "yes": "true", "no": "false", "maybe": "yes",
        "int": 2, "zero": 0, "text": "caf\u00e9 \ud83d\ude00", "number": 5, "bytes": [1, 257, -1], "bad": [1.5],
        "point": {"x": -3}, "notPoint": 3, "flag": true, "null": null})");
    // Integers too wide for the target keep their low bits: 4294967297 is 2^32 + 1, which leaves
    // 1, while the 64-bit decoder returns it whole. A fraction is not rounded but throws.
    EXPECT_EQ(DecodeUInt32(object, "big"), 1u);
    EXPECT_EQ(DecodeInt32(object, "negative"), -1);
    EXPECT_EQ(DecodeUInt32(object, "missing"), 0u);
    EXPECT_EQ(DecodeUInt64(object, "big"), 4294967297u);
    EXPECT_THROW(DecodeUInt32(object, "double"), std::bad_any_cast);
    EXPECT_EQ(DecodeDouble(object, "double"), 2.5);
    EXPECT_EQ(DecodeDouble(object, "negative"), -1.0);
    EXPECT_THROW(DecodeDouble(object, "text"), std::bad_any_cast);

    // Booleans are accepted as true or false, as integers, or as exactly the words "true" and
    // "false". Other words and fractions throw, and a missing key reads as false.
    EXPECT_TRUE(DecodeBool(object, "yes"));
    EXPECT_FALSE(DecodeBool(object, "no"));
    EXPECT_TRUE(DecodeBool(object, "int"));
    EXPECT_FALSE(DecodeBool(object, "zero"));
    EXPECT_TRUE(DecodeBool(object, "flag"));
    EXPECT_FALSE(DecodeBool(object, "missing"));
    EXPECT_THROW(DecodeBool(object, "maybe"), std::bad_any_cast);
    EXPECT_THROW(DecodeBool(object, "double"), std::bad_any_cast);

    EXPECT_EQ(DecodeString(object, "text"), u"caf\u00e9 \U0001F600");
    // Unlike the number decoders, the string decoder answers a value of the wrong type with an
    // empty string and does not throw.
    EXPECT_EQ(DecodeString(object, "number"), u"");
    // List entries are cut to a byte: 257 - 256 = 1, and -1 becomes 255.
    EXPECT_EQ(DecodeByteList(object, "bytes"), (std::vector<uint8_t>{1, 1, 255}));
    EXPECT_THROW(DecodeByteList(object, "bad"), std::bad_any_cast);
    EXPECT_THROW(DecodeByteList(object, "number"), std::bad_any_cast);

    EXPECT_EQ(DecodePoint(object, "point"), (zumcore::geom::PointT<int32_t>{-3, 0}));
    EXPECT_THROW(DecodePoint(object, "notPoint"), std::bad_any_cast);
    EXPECT_THROW(DecodeRect(nullptr), std::bad_any_cast);
    EXPECT_THROW(DecodeSpreadsheetValue(&object["null"]), std::bad_any_cast);

    int32_t kept = 9;
    // Keeps the variable's earlier value when the key is missing, where a plain decoder would
    // return 0 and overwrite it.
    DecodeIfPresent(object, "missing", DecodeInt32, kept);
    EXPECT_EQ(kept, 9);
    DecodeIfPresent(object, "negative", DecodeInt32, kept);
    EXPECT_EQ(kept, -1);
}

TEST(CapsuleJSONValues, LargeSpreadsheetsConvertInParallelAndWholly)
{
    using namespace ML::Capsule;
    for (const size_t count : {size_t(0), size_t(512), size_t(513), size_t(2000)})
    {
        SCOPED_TRACE(count);
        SpreadsheetValue value{uint32_t(count), {}};
        // Each entry is unique, entry 3 holding "3" and "21", so pieces joined in the wrong order,
        // lost or doubled would break the equality below.
        for (size_t i = 0; i < count; ++i)
            value.mColumnValues.push_back({Widen(std::to_string(i)), {kWideText, Widen(std::to_string(i * 7))}});
        const JSONValue encoded = EncodeSpreadsheetValue(value);
        ASSERT_EQ(encoded["columnValues"].size(), count);
        EXPECT_EQ(DecodeSpreadsheetValue(&encoded), value);
    }

    // One bad entry among many: the conversion finishes every piece, then fails.
    JSONValue object = JSONValue::object();
    JSONValue list = JSONValue::array();
    // Entry 700 is a number where an object is expected. One such entry among 999 good ones must
    // fail the whole list and not yield a shorter one.
    for (size_t i = 0; i < 1000; ++i)
        list.push_back(i == 700 ? JSONValue(3) : zumcore::serialization::JSONConvert(SpreadsheetData{u"c", {u"v"}}));
    object["columnValues"] = list;
    EXPECT_THROW(DecodeSpreadsheetDataList(object, "columnValues"), duolan::exCapsuleFormat);
}
