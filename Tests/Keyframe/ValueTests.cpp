/*
 * Checks the typed values that parameters and keyframes are made of: their type tags, text forms,
 * copies and containers. One list of types is paired by position with the expected tags and run
 * through every holder of a value. Other tests pin the exact text of numbers, strict parsing of
 * booleans, and assignment between mismatched types. The containers are checked for keeping order,
 * starting empty and releasing their memory, which is measured by counting live blocks. BinaryData
 * underlies several of these tests, and its own copy and comparison rules come last.
 */
#include "API/Inc/Keyframe/KeyframeVector.h"
#include "API/Inc/Keyframe/ParamValue.h"
#include "API/Inc/Keyframe/SerializeableValue.h"
#include "Platform/Base/Logging.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <memory>
#include <tuple>

using MF::BinaryData;
using MF::Keyframe;
using MF::PointValue;

// Every member of every value and container type must compile.
template class MF::ParamValue<int8_t>;
template class MF::ParamValue<uint8_t>;
template class MF::ParamValue<int16_t>;
template class MF::ParamValue<uint16_t>;
template class MF::ParamValue<int32_t>;
template class MF::ParamValue<uint32_t>;
template class MF::ParamValue<int64_t>;
template class MF::ParamValue<uint64_t>;
template class MF::ParamValue<float>;
template class MF::ParamValue<double>;
template class MF::ParamValue<bool>;
template class MF::ParamValue<BinaryData>;
template class MF::ParamValue<PointValue>;
template class BE::SerializeableValue<bool>;

namespace {

using AllValueTypes = std::tuple<int8_t, uint8_t, int16_t, uint16_t, int32_t, uint32_t, int64_t, uint64_t, float,
                                 double, bool, BinaryData, PointValue>;
// Entry n belongs to type n of AllValueTypes, so both lists must change together. The numbers have
// gaps: double is 10, bool 12, BinaryData 14 and PointValue 15.
constexpr MF::ParamValueType kExpectedTags[] = {MF::ParamValueType(1),  MF::ParamValueType(2),  MF::ParamValueType(3),
                                                MF::ParamValueType(4),  MF::ParamValueType(5),  MF::ParamValueType(6),
                                                MF::ParamValueType(7),  MF::ParamValueType(8),  MF::ParamValueType(9),
                                                MF::ParamValueType(10), MF::ParamValueType(12), MF::ParamValueType(14),
                                                MF::ParamValueType(15)};

// The same type must give the same tag from a keyframe, a value, a clone of that value, a keyframe
// vector and a keyframe range.
template <class T>
void ExpectTag(MF::ParamValueType inTag)
{
    const auto name = zumcore::debug::GetTypeName<T>();
    EXPECT_EQ(Keyframe<T>().GetValueType(), inTag) << name;
    EXPECT_EQ(MF::ParamValue<T>().GetValueType(), inTag) << name;
    EXPECT_EQ(MF::ParamValue<T>().Clone()->GetValueType(), inTag) << name;
    EXPECT_EQ(MF::KeyframeVector<Keyframe<T>>().GetValueType(), inTag) << name;
    // The extra parentheses keep the macro from reading the comma between the template arguments
    // as its own separator.
    EXPECT_EQ((MF::KeyframeRange<T, Keyframe<T>>().GetValueType()), inTag) << name;
}

// Copies the text unit by unit into a standard string, which can be compared with the literals in
// the table.
std::u16string Text(const MF::ParamValueBase& inValue)
{
    const auto text = inValue.ToString();
    return {text.begin(), text.end()};
}

BinaryData Bytes(std::string_view inText)
{
    return BinaryData(inText.data(), inText.size());
}

} // namespace

TEST(ParamValueType, EveryValueTypeHasItsStoredTag)
{
    // Expands to one ExpectTag call for each index: 0 pairs int8_t with tag 1, and 12 pairs
    // PointValue with tag 15.
    [&]<size_t... I>(std::index_sequence<I...>)
    {
        (ExpectTag<std::tuple_element_t<I, AllValueTypes>>(kExpectedTags[I]), ...);
    }
    (std::make_index_sequence<std::tuple_size_v<AllValueTypes>>());
}

TEST(ParamValue, TextFormsIgnoreTheLocale)
{
    struct Case
    {
        std::shared_ptr<MF::ParamValueBase> mValue;
        std::u16string mText;
    };
    // Doubles are written with up to 17 significant digits, enough to read the same value back, so
    // 0.1 becomes 0.10000000000000001; floats get fewer. A point joins x and y with a colon, and a
    // blob gives the name of its type instead of its contents.
    const Case cases[] = {
        {std::make_shared<MF::ParamValue<int32_t>>(-42), u"-42"},
        {std::make_shared<MF::ParamValue<int32_t>>(std::numeric_limits<int32_t>::min()), u"-2147483648"},
        {std::make_shared<MF::ParamValue<uint64_t>>(std::numeric_limits<uint64_t>::max()), u"18446744073709551615"},
        {std::make_shared<MF::ParamValue<double>>(0.1), u"0.10000000000000001"},
        {std::make_shared<MF::ParamValue<double>>(1e21), u"1e+21"},
        {std::make_shared<MF::ParamValue<double>>(-2.5e-7), u"-2.4999999999999999e-07"},
        {std::make_shared<MF::ParamValue<float>>(0.1f), u"0.10000000149"},
        {std::make_shared<MF::ParamValue<float>>(3.0f), u"3"},
        {std::make_shared<MF::ParamValue<PointValue>>(PointValue{1, 0.5}), u"1:0.5"},
        {std::make_shared<MF::ParamValue<bool>>(true), u"true"},
        {std::make_shared<MF::ParamValue<bool>>(false), u"false"},
        {std::make_shared<MF::ParamValue<BinaryData>>(Bytes("secret")), u"BinaryData"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Text(*c.mValue), c.mText) << std::string(c.mText.begin(), c.mText.end());
}

TEST(ParamValue, CloneIsAnIndependentCopy)
{
    MF::ParamValue<BinaryData> original(Bytes("abc"));
    const auto clone = original.Clone();
    // Changing the original after cloning shows whether the two share their bytes.
    original.SetValue(Bytes("xyz"));
    auto& copy = dynamic_cast<MF::ParamValue<BinaryData>&>(*clone);
    EXPECT_EQ(copy.GetValue(), Bytes("abc"));
    EXPECT_EQ(original.GetValue(), Bytes("xyz"));
}

TEST(SerializeableValue, BoolTextRoundTrip)
{
    BE::SerializeableValue<bool> value;
    EXPECT_EQ(value.GetValueType(), MF::kParamValueType_Bool);
    EXPECT_EQ(value.ToString(), "false");
    EXPECT_TRUE(value.FromString("true"));
    EXPECT_TRUE(value.GetValue());
    EXPECT_EQ(value.ToString(), "true");
    // Parsing accepts exactly "true" and "false", so other case, digits, trailing characters,
    // empty text and null all fail. The value is true at this point, so a failed parse that reset
    // it to false would be noticed.
    for (const char* bad : {"TRUE", "1", "", "truex", static_cast<const char*>(nullptr)})
    {
        // Null cannot be streamed as text, so the message puts a word in its place.
        EXPECT_FALSE(value.FromString(bad)) << (bad ? bad : "null");
        EXPECT_TRUE(value.GetValue());
    }
    EXPECT_TRUE(value.FromString("false"));
    EXPECT_FALSE(value.GetValue());

    const std::unique_ptr<BE::SerializeableValueBase> clone = BE::SerializeableValue<bool>(true).Clone();
    value.Assign(*clone);
    EXPECT_TRUE(value.GetValue());
}

TEST(SerializeableValue, AssigningAnotherTypeThrowsAndChangesNothing)
{
    // Stands in for the string values of the property store.
    struct TextValue final : BE::SerializeableValueBase
    {
        // Carries tag 13 where bool has 12. Its text is "true", so an assignment that went through
        // the text would succeed and be caught.
        TextValue() : SerializeableValueBase(MF::ParamValueType(13)) {}
        bool FromString(const char*) override { return true; }
        void Assign(const SerializeableValueBase&) override {}
        std::string ToString() const override { return "true"; }
        std::unique_ptr<SerializeableValueBase> Clone() const override { return std::make_unique<TextValue>(); }
    };
    BE::SerializeableValue<bool> value(true);
    try
    {
        value.Assign(TextValue());
        FAIL() << "no exception";
    }
    catch (const zumcore::config::zum_exception& e)
    {
        // The handler catches the base class, so the cast checks that the specific mismatch
        // exception was thrown.
        EXPECT_NE(dynamic_cast<const BE::exSerializeableTypeMismatch*>(&e), nullptr);
        EXPECT_STREQ(e.what(), "SerializeableTypeMismatch");
        // The constant does not fit a positive int32_t; the cast gives the negative number with
        // the same bits.
        EXPECT_EQ(e.GetCode(), int32_t(0xF865001E));
    }
    // The value was true before the failed assignment and has to be true still.
    EXPECT_TRUE(value.GetValue());
}

TEST(KeyframeVector, KeepsTheCallersOrderAndCopiesByValue)
{
    MF::KeyframeVector<Keyframe<double>> keyframes;
    // The times run backwards and then repeat, so a container that sorted or merged equal times
    // would fail.
    for (int64_t time : {20, 10, 10})
    {
        Keyframe<double> keyframe;
        keyframe.SetTime(time);
        // The size before the insertion numbers the keyframes 0, 1 and 2, which tells the two at
        // time 10 apart.
        keyframe.SetValue(double(keyframes.size()));
        keyframes.push_back(keyframe);
    }
    const MF::KeyframeVector<Keyframe<double>> copy = keyframes;
    // Emptied before the copy is read, so the copy cannot depend on the original's storage.
    keyframes.clear();
    constexpr int64_t kTimes[] = {20, 10, 10};
    ASSERT_EQ(copy.size(), 3u);
    for (size_t i = 0; i < copy.size(); ++i)
    {
        EXPECT_EQ(copy[i].GetTime(), kTimes[i]);
        EXPECT_EQ(copy[i].GetValue(), double(i));
    }
}

TEST(KeyframeRange, StartsEmptyWithZeroTimesAndValues)
{
    MF::KeyframeRange<int32_t, Keyframe<int32_t>> ints;
    EXPECT_TRUE(ints.GetKeyframes().empty());
    EXPECT_EQ(ints.GetStartTime(), 0);
    EXPECT_EQ(ints.GetEndTime(), 0);
    EXPECT_EQ(ints.GetStartValue(), 0);
    EXPECT_EQ(ints.GetEndValue(), 0);

    MF::KeyframeRange<float, Keyframe<float>> floats;
    EXPECT_EQ(floats.GetStartValue(), 0.0f);
    EXPECT_EQ(floats.GetEndValue(), 0.0f);
    MF::KeyframeRange<PointValue, Keyframe<PointValue>> points;
    EXPECT_EQ(points.GetEndValue(), PointValue());
    MF::KeyframeRange<BinaryData, Keyframe<BinaryData>> blobs;
    EXPECT_EQ(blobs.GetStartValue().GetSize(), 0u);
}

TEST(KeyframeRange, ReleasesEveryBlobOnce)
{
    using zumcore::allocator::MemoryRecycler;
    // Other blocks may be alive already, so the test compares with this count and not with zero.
    const int64_t before = MemoryRecycler::GetLiveBlockCount();
    {
        // Held by its base type, so the release at the end of the scope also goes through the base
        // class destructor.
        std::unique_ptr<MF::KeyframeRangeBase> range =
            std::make_unique<MF::KeyframeRange<BinaryData, Keyframe<BinaryData>>>();
        auto& blobs = static_cast<MF::KeyframeRange<BinaryData, Keyframe<BinaryData>>&>(*range);
        blobs.SetStartValue(Bytes("start"));
        blobs.SetEndValue(Bytes("end"));
        Keyframe<BinaryData> keyframe;
        for (const char* text : {"one", "two", "three"})
        {
            // One keyframe is used for all three texts. Each insertion must copy the blob, or the
            // next SetValue would change or free what the vector holds.
            keyframe.SetValue(Bytes(text));
            blobs.GetKeyframes().push_back(keyframe);
        }
        // Start, end, three keyframes in the vector and the local keyframe make six live blobs,
        // one more than the five allowed for here.
        EXPECT_GT(MemoryRecycler::GetLiveBlockCount(), before + 5);
    }
    EXPECT_EQ(MemoryRecycler::GetLiveBlockCount(), before);
}

TEST(BinaryData, HasValueSemantics)
{
    const BinaryData original = Bytes("abc");
    BinaryData copy = original;
    EXPECT_EQ(copy, original);
    // Equal content at another address: the copy owns its own bytes.
    EXPECT_NE(copy.GetData(), original.GetData());
    EXPECT_EQ(std::memcmp(copy.GetData(), "abc", 3), 0);

    copy = Bytes("abd");
    EXPECT_NE(copy, original);
    // The shorter blob is a prefix of the original, so comparison has to include the size.
    EXPECT_NE(Bytes("ab"), original);
    EXPECT_EQ(BinaryData(), BinaryData(nullptr, 0));
    // A single zero byte is data and differs from no data.
    EXPECT_NE(BinaryData(), Bytes(std::string_view("\0", 1)));
    EXPECT_EQ(original.GetSize(), 3u);

    // The failure below is intended, so its report goes to an empty sink. A null pointer is
    // accepted with size 0 and refused with any other size.
    auto previous = zumcore::logging::SetAssertionSink([](const zumcore::logging::AssertionReport&) {});
    EXPECT_THROW(BinaryData(nullptr, 1), zumcore::config::InputContractException);
    zumcore::logging::SetAssertionSink(previous);
}
