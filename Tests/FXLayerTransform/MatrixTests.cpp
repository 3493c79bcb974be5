// The matrix primitives plug-ins see: row vectors, translation in the last row, a product applying its left
// factor first, and 16.16 points truncated, not rounded.

#include "Src/FXSupport/FXMatrix3.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

KX_FixedPoint Through(const KX_FloatMatrix3& inMatrix, int32_t inX, int32_t inY)
{
    KX_FixedPoint point{inX, inY};
    ML::TransformPoints(inMatrix, 1, &point);
    return point;
}

constexpr int32_t kOne = 65536;

TEST(Matrix3, AppendedStepsApplyInTheOrderTheyWereAppended)
{
    // Scale by 2 about (10, 0), then turn +x towards +y by 90 degrees about the origin, then move by (5, 0).
    KX_FloatMatrix3 m = ML::IdentityMatrix3();
    ML::ScaleMatrix3AboutPoint(m, 2.0, 2.0, 10.0, 0.0);
    ML::RotateMatrix3AboutPoint(m, 90.0, 0.0, 0.0);
    ML::TranslateMatrix3(m, 5.0, 0.0);
    // (20, 0) -> (30, 0) -> (0, 30) -> (5, 30); exact up to the rounding of cos 90 degrees, which truncation hides
    // only when it lands on the right side of the integer, so compare within one step.
    const KX_FixedPoint p = Through(m, 20 * kOne, 0);
    EXPECT_NEAR(p.x, 5 * kOne, 1);
    EXPECT_NEAR(p.y, 30 * kOne, 1);

    KX_FloatMatrix3 about = ML::IdentityMatrix3();
    ML::RotateMatrix3AboutPoint(about, 90.0, 10.0, 0.0);
    const KX_FixedPoint q = Through(about, 20 * kOne, 0);
    EXPECT_NEAR(q.x, 10 * kOne, 1);
    EXPECT_NEAR(q.y, 10 * kOne, 1);
}

TEST(Matrix3, ConcatenationPutsTheGivenMatrixAfterTheOneItChanges)
{
    KX_FloatMatrix3 scale = ML::IdentityMatrix3();
    ML::ScaleMatrix3AboutPoint(scale, 3.0, 3.0, 0.0, 0.0);
    KX_FloatMatrix3 result = ML::IdentityMatrix3();
    ML::TranslateMatrix3(result, 1.0, 0.0);
    ML::ConcatMatrix3(scale, result);
    EXPECT_EQ(Through(result, 0, 0).x, 3 * kOne) << "moved first, then scaled";
}

TEST(Matrix3, ARotationOfZeroAndAScaleOfOneLeaveTheMatrixBitForBit)
{
    KX_FloatMatrix3 m = ML::IdentityMatrix3();
    ML::RotateMatrix3AboutPoint(m, 33.3, 1.7, -4.1);
    const KX_FloatMatrix3 before = m;
    ML::RotateMatrix3AboutPoint(m, 0.0, 100.0, 100.0);
    ML::ScaleMatrix3AboutPoint(m, 1.0, 1.0, 100.0, 100.0);
    EXPECT_EQ(std::memcmp(&m, &before, sizeof m), 0); // NOLINT(bugprone-suspicious-memory-comparison): bit for bit
}

TEST(Matrix3, TransformedPointsAreTruncatedTowardZero)
{
    KX_FloatMatrix3 m = ML::IdentityMatrix3();
    m.mat[0][0] = 2.9;
    EXPECT_EQ(Through(m, 1, 0).x, 2);
    EXPECT_EQ(Through(m, -1, 0).x, -2);
    m.mat[0][0] = 1e12;
    EXPECT_EQ(Through(m, kOne, 0).x, INT32_MAX) << "a product beyond the range saturates";
}

} // namespace
