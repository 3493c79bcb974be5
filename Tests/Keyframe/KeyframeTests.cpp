/*
 * Checks how keyframes compare, copy and hash, for each kind of value they can hold. MakeKeyframe
 * fills a keyframe with fixed timing, and ByteImage builds the matching digest input by hand, so
 * the two must be changed together. Equality and digest are tested side by side because they
 * disagree for some floating-point values. The digest tests pin the exact byte layout, since
 * digests are stored in projects and must not change. The remaining tests cover defaults, copies
 * with spatial fields, and calls with an invalid direction.
 */
#include "API/Inc/Keyframe/Keyframe.h"
#include "Platform/Base/Logging.h"

#include <gtest/gtest.h>
#include <murmurhash.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

using MF::Keyframe;
using MF::KeyframeBase;
using MF::PointValue;
using zumcore::utility::Guid;

// Every member of every keyframe type must compile. Clang before 15 instantiates members whose constraints fail
// as well, so only newer compilers check this.
#if !defined(__clang__) || __clang_major__ >= 15
template class MF::Keyframe<int8_t>;
template class MF::Keyframe<uint8_t>;
template class MF::Keyframe<int16_t>;
template class MF::Keyframe<uint16_t>;
template class MF::Keyframe<int32_t>;
template class MF::Keyframe<uint32_t>;
template class MF::Keyframe<int64_t>;
template class MF::Keyframe<uint64_t>;
template class MF::Keyframe<float>;
template class MF::Keyframe<double>;
template class MF::Keyframe<bool>;
template class MF::Keyframe<MF::BinaryData>;
template class MF::Keyframe<PointValue>;
#endif

namespace {

// MakeKeyframe uses this as its default time and AddTiming writes the same value. It has to stay a
// 64-bit integer, because ByteImage takes the width of a field from its type.
constexpr int64_t kOneSecond = 254016000000;

// Gives each timing field a different non-zero value, so that a digest or comparison which skips
// or swaps fields shows up. AddTiming repeats these numbers by hand.
template <class T>
Keyframe<T> MakeKeyframe(const T& inValue, int64_t inTime = kOneSecond)
{
    Keyframe<T> keyframe;
    keyframe.SetValue(inValue);
    keyframe.SetTime(inTime);
    keyframe.SetInterpolationA(1);
    keyframe.SetInterpolationB(2);
    keyframe.SetTemporalEase(MF::kfDirection_Incoming, {0.25, 0.5});
    keyframe.SetTemporalEase(MF::kfDirection_Outgoing, {1.0, 2.0});
    return keyframe;
}

// Takes the length from the view, so no terminator is included and a zero byte inside the text
// counts as data.
MF::BinaryData Bytes(std::string_view inText)
{
    return MF::BinaryData(inText.data(), inText.size());
}

// Builds a digest's input by hand, as stored digests were made.
struct ByteImage
{
    std::vector<uint8_t> mBytes;

    // Appends the object's bytes as they lie in memory, so the argument's exact type decides how
    // many are added: int32_t(7) adds four, true adds one. A type with padding would bring
    // undefined bytes into the digest.
    template <class T>
    ByteImage& Add(const T& inValue)
    {
        const auto* bytes = reinterpret_cast<const uint8_t*>(&inValue);
        mBytes.insert(mBytes.end(), bytes, bytes + sizeof(T));
        return *this;
    }
    // Adds the characters alone, with neither a length nor a terminator.
    ByteImage& AddText(std::string_view inText)
    {
        mBytes.insert(mBytes.end(), inText.begin(), inText.end());
        return *this;
    }
    // Writes time, both interpolations, then the incoming and the outgoing ease: 8 + 4 + 4 + 4
    // times 8 = 48 bytes. The order is part of the digest.
    ByteImage& AddTiming()
    {
        return Add(kOneSecond).Add(uint32_t(1)).Add(uint32_t(2)).Add(0.25).Add(0.5).Add(1.0).Add(2.0);
    }

    // The documented reading of Murmur3 x64-128, seed 0, as a Guid.
    Guid Digest() const
    {
        uint64_t out[2];
        lmmh_x64_128(mBytes.data(), static_cast<unsigned>(mBytes.size()), 0, out);
        Guid guid;
        // The low half of the first word comes first. For "hello" that word is cbd8a7b341bd9b02,
        // which splits into 41bd9b02, a7b3 and cbd8; the second word then fills the last eight
        // bytes from its lowest byte upwards.
        guid.mData1 = uint32_t(out[0]);
        guid.mData2 = uint16_t(out[0] >> 32);
        guid.mData3 = uint16_t(out[0] >> 48);
        for (int i = 0; i < 8; ++i)
            guid.mData4[i] = uint8_t(out[1] >> (8 * i));
        return guid;
    }
};

} // namespace

TEST(Keyframe, DefaultsAreZeroAndPointsAreAutomaticBezier)
{
    Keyframe<int32_t> plain;
    EXPECT_EQ(plain.GetTime(), 0);
    EXPECT_EQ(plain.GetInterpolationA(), 0u);
    EXPECT_EQ(plain.GetInterpolationB(), 0u);
    EXPECT_EQ(plain.GetValue(), 0);
    for (MF::KeyframeDirection side : {MF::kfDirection_Incoming, MF::kfDirection_Outgoing})
        EXPECT_EQ(plain.GetTemporalEase(side), MF::KeyframeEase());

    Keyframe<PointValue> point;
    EXPECT_EQ(point.GetSpatialKind(), MF::kSpatialKind_Bezier);
    EXPECT_EQ(point.GetSpatialFlags(), MF::kSpatialFlag_Automatic);
    EXPECT_EQ(point.GetValue(), PointValue());
    EXPECT_EQ(point.GetSpatialTangent(MF::kfDirection_Incoming), PointValue());
    EXPECT_EQ(point.GetSpatialTangent(MF::kfDirection_Outgoing), PointValue());
    // The path cache is an optional, and a new keyframe starts without one.
    EXPECT_FALSE(point.GetPathCache());
}

TEST(Keyframe, EqualityAndDigestFollowTheValueTypesRules)
{
    using Maker = std::function<boost::shared_ptr<KeyframeBase>()>;
    // Copies a keyframe of any type into a function that returns a fresh clone as the base type,
    // so one table can hold pairs of different value types.
    auto of = [](auto inKeyframe) -> Maker { return [inKeyframe] { return inKeyframe.Clone(); }; };

    // This keyframe and the two after it each differ from MakeKeyframe(7) in a single field, so a
    // field missing from the comparison or the digest is found by name.
    Keyframe<int32_t> laterInt = MakeKeyframe<int32_t>(7);
    laterInt.SetTime(2 * kOneSecond);
    Keyframe<int32_t> otherEase = MakeKeyframe<int32_t>(7);
    otherEase.SetTemporalEase(MF::kfDirection_Outgoing, {1.0, 3.0});
    Keyframe<int32_t> otherInterpolation = MakeKeyframe<int32_t>(7);
    otherInterpolation.SetInterpolationB(3);

    // Has another time and another interpolation than the plain blob keyframe, yet both must count
    // as equal: for blobs only the bytes matter.
    Keyframe<MF::BinaryData> laterBlob = MakeKeyframe(Bytes("abc"), 5 * kOneSecond);
    laterBlob.SetInterpolationA(9);

    // Same position and timing as its partner, with every spatial field changed. Neither equality
    // nor the digest may take notice of them.
    Keyframe<PointValue> reshaped = MakeKeyframe(PointValue{1, 2});
    reshaped.SetSpatialKind(MF::kSpatialKind_None);
    reshaped.SetSpatialFlags(0);
    reshaped.SetSpatialTangent(MF::kfDirection_Incoming, {3, 4});
    reshaped.GetPathCache().emplace().mSamples.push_back({5, 6});

    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case
    {
        const char* mName;
        Maker mLeft;
        Maker mRight;
        bool mEqual;
        bool mSameDigest;
    };
    // Equality compares values while the digest takes raw bytes, which explains the last two rows.
    // 0.0 and -0.0 are equal but differ in the sign bit, so their digests differ; a NaN is unequal
    // to itself, but its bytes are the same. The value type counts too: uint8_t(1) and true are
    // the same single byte under different tags.
    const Case cases[] = {
        {"same int", of(MakeKeyframe<int32_t>(7)), of(MakeKeyframe<int32_t>(7)), true, true},
        {"int value", of(MakeKeyframe<int32_t>(7)), of(MakeKeyframe<int32_t>(8)), false, false},
        {"int time", of(MakeKeyframe<int32_t>(7)), of(laterInt), false, false},
        {"int ease", of(MakeKeyframe<int32_t>(7)), of(otherEase), false, false},
        {"int interpolation", of(MakeKeyframe<int32_t>(7)), of(otherInterpolation), false, false},
        {"signed and unsigned", of(MakeKeyframe<int32_t>(7)), of(MakeKeyframe<uint32_t>(7)), false, false},
        {"int and bool", of(MakeKeyframe<uint8_t>(1)), of(MakeKeyframe<bool>(true)), false, false},
        {"blob at other time", of(MakeKeyframe(Bytes("abc"))), of(laterBlob), true, true},
        {"blob bytes", of(MakeKeyframe(Bytes("abc"))), of(MakeKeyframe(Bytes("abd"))), false, false},
        {"blob length", of(MakeKeyframe(Bytes("abc"))), of(MakeKeyframe(Bytes("ab"))), false, false},
        {"point spatial fields", of(MakeKeyframe(PointValue{1, 2})), of(reshaped), true, true},
        {"point y", of(MakeKeyframe(PointValue{1, 2})), of(MakeKeyframe(PointValue{1, 3})), false, false},
        {"signed zero", of(MakeKeyframe(0.0)), of(MakeKeyframe(-0.0)), true, false},
        {"NaN", of(MakeKeyframe(nan)), of(MakeKeyframe(nan)), false, true},
    };
    for (const Case& c : cases)
    {
        const auto left = c.mLeft();
        const auto right = c.mRight();
        EXPECT_EQ(left->IsEqual(*right), c.mEqual) << c.mName;
        // Asked the other way round as well, since each side runs the comparison of its own type.
        EXPECT_EQ(right->IsEqual(*left), c.mEqual) << c.mName;
        EXPECT_EQ(left->HashKeyFrame() == right->HashKeyFrame(), c.mSameDigest) << c.mName;
    }
    const auto nanKeyframe = MakeKeyframe(std::nanf("")).Clone();
    // Compares an object with itself, so a shortcut for identical addresses inside IsEqual would
    // fail here.
    EXPECT_FALSE(nanKeyframe->IsEqual(*nanKeyframe));
}

// Each digest covers a text that depends on the kind of keyframe, the tag of the value type, the
// value and, except for blobs, the timing.
TEST(Keyframe, DigestIsMurmur3OfTheStoredByteImage)
{
    ByteImage plain;
    // With 22 characters of text, 4 bytes of tag, 4 of value and 48 of timing, the digest is taken
    // over 78 bytes.
    plain.AddText("Keyframe::HashKeyFrame").Add(int32_t(5)).Add(int32_t(7)).AddTiming();
    ByteImage point;
    // Points have their own text and write x and then y as doubles, ahead of the same timing.
    point.AddText("PointKeyframe::HashKeyFrame").Add(int32_t(15)).Add(1.5).Add(-2.0).AddTiming();
    ByteImage blob;
    // A blob adds its bytes without a length and leaves the timing out, which is why the blob at
    // another time above has the same digest.
    blob.AddText("ArbKeyframe::HashKeyFrame").Add(int32_t(14)).AddText("abc");
    ByteImage flag;
    flag.AddText("Keyframe::HashKeyFrame").Add(int32_t(12)).Add(true).AddTiming();
    ByteImage wide;
    // Bit 40 lies outside the lower 32 bits, so a value cut to four bytes would hash as zero and
    // fail.
    wide.AddText("Keyframe::HashKeyFrame").Add(int32_t(8)).Add(uint64_t(1) << 40).AddTiming();

    EXPECT_EQ(MakeKeyframe<int32_t>(7).HashKeyFrame(), plain.Digest());
    EXPECT_EQ(MakeKeyframe(PointValue{1.5, -2.0}).HashKeyFrame(), point.Digest());
    EXPECT_EQ(MakeKeyframe(Bytes("abc")).HashKeyFrame(), blob.Digest());
    EXPECT_EQ(MakeKeyframe(true).HashKeyFrame(), flag.Digest());
    EXPECT_EQ(MakeKeyframe(uint64_t(1) << 40).HashKeyFrame(), wide.Digest());

    // Worked out apart from this code base; a change here invalidates every digest stored in projects.
    EXPECT_EQ(MakeKeyframe<int32_t>(7).HashKeyFrame().ToString(), "{3cb6ded2-9ab9-5145-d84f-c0f2f3c59b7a}");
}

TEST(HashValueMixer, MatchesThePublishedMurmur3ValueInAnyPieces)
{
    zumcore::utility::HashValueMixerState whole;
    zumcore::utility::UpdateHashState(whole, "hello", 5);
    zumcore::utility::HashValueMixerState pieces;
    zumcore::utility::UpdateHashState(pieces, "he", 2);
    // An empty piece with a null pointer is allowed and must leave the state as it was, in the
    // middle of a sequence too.
    zumcore::utility::UpdateHashState(pieces, nullptr, 0);
    zumcore::utility::UpdateHashState(pieces, "llo", 3);

    Guid fromWhole;
    Guid fromPieces;
    EXPECT_TRUE(zumcore::utility::GetHashResult(whole, fromWhole));
    EXPECT_TRUE(zumcore::utility::GetHashResult(pieces, fromPieces));
    // Murmur3 x64-128 of "hello", seed 0: cbd8a7b341bd9b02 5b1e906a48ae1d19.
    EXPECT_EQ(fromWhole, Guid(0x41bd9b02, 0xa7b3, 0xcbd8, 0x19, 0x1d, 0xae, 0x48, 0x6a, 0x90, 0x1e, 0x5b));
    EXPECT_EQ(fromPieces, fromWhole);
}

// Copy construction, assignment and cloning each have to carry all fields. IsEqual ignores the
// spatial ones, so it cannot notice a lost tangent or cache, and each of them is checked by
// itself.
TEST(Keyframe, CopiesAndClonesCarryEverySpatialField)
{
    Keyframe<PointValue> original = MakeKeyframe(PointValue{1, 2});
    original.SetSpatialKind(MF::kSpatialKind_None);
    original.SetSpatialFlags(MF::kSpatialFlag_Continuous);
    original.SetSpatialTangent(MF::kfDirection_Incoming, {3, 4});
    original.SetSpatialTangent(MF::kfDirection_Outgoing, {5, 6});
    original.GetPathCache().emplace().mSamples = {{7, 8}, {9, 10}};

    auto expectCopied = [&](const Keyframe<PointValue>& inCopy) {
        EXPECT_TRUE(inCopy.IsEqual(original));
        EXPECT_EQ(inCopy.GetSpatialKind(), MF::kSpatialKind_None);
        EXPECT_EQ(inCopy.GetSpatialFlags(), MF::kSpatialFlag_Continuous);
        EXPECT_EQ(inCopy.GetSpatialTangent(MF::kfDirection_Incoming), (PointValue{3, 4}));
        EXPECT_EQ(inCopy.GetSpatialTangent(MF::kfDirection_Outgoing), (PointValue{5, 6}));
        // Stops this lambda before the next line reads through an empty optional.
        ASSERT_TRUE(inCopy.GetPathCache());
        EXPECT_EQ(inCopy.GetPathCache()->mSamples.size(), 2u);
    };
    expectCopied(Keyframe<PointValue>(original));
    // Starts from the defaults, a Bezier kind with the automatic flag and no cache, so assignment
    // has to overwrite each of them.
    Keyframe<PointValue> assigned;
    assigned = original;
    expectCopied(assigned);
    const boost::shared_ptr<KeyframeBase> clone = original.Clone();
    // Checked before the cast below, which would throw for any other keyframe type.
    ASSERT_EQ(clone->GetValueType(), MF::kParamValueType_Point);
    expectCopied(dynamic_cast<const Keyframe<PointValue>&>(*clone));

    // A copy of a keyframe without a cache must have none either.
    original.GetPathCache().reset();
    EXPECT_FALSE(Keyframe<PointValue>(original).GetPathCache());
}

// The accessors taking a direction accept the two sides and nothing else. A bad direction is
// reported to the assertion sink and then thrown.
TEST(Keyframe, ADirectionOtherThanInOrOutFailsTheContract)
{
    std::vector<std::string> functions;
    // Collects the function names in place of the usual reporting and keeps the former sink for
    // later.
    auto previous = zumcore::logging::SetAssertionSink(
        [&](const zumcore::logging::AssertionReport& inReport) { functions.push_back(inReport.mFunction); });
    const auto sideways = static_cast<MF::KeyframeDirection>(2);
    Keyframe<PointValue> keyframe;
    EXPECT_THROW(keyframe.GetTemporalEase(sideways), zumcore::config::InputContractException);
    EXPECT_THROW(keyframe.SetTemporalEase(sideways, {}), zumcore::config::InputContractException);
    EXPECT_THROW(keyframe.GetSpatialTangent(sideways), zumcore::config::InputContractException);
    EXPECT_THROW(keyframe.SetSpatialTangent(sideways, {}), zumcore::config::InputContractException);
    // The sink refers to a local vector, so it has to be taken out before this test returns.
    zumcore::logging::SetAssertionSink(previous);

    // One report for each call, in call order. The ease accessors name the base class and the
    // tangent accessors the template.
    EXPECT_EQ(functions,
              (std::vector<std::string>{"MF::KeyframeBase::GetTemporalEase", "MF::KeyframeBase::SetTemporalEase",
                                        "MF::Keyframe::GetSpatialTangent", "MF::Keyframe::SetSpatialTangent"}));
    EXPECT_EQ(keyframe.GetSpatialTangent(MF::kfDirection_Incoming), PointValue());
}
