/*
 * Builds affine matrices step by step and applies them to fixed-point points. Rotation, scale and
 * translation each form the matrix of one step and hand it to ConcatMatrix3, so the order of the
 * calls is the order in which a point goes through the steps. TransformPoints applies the finished
 * matrix.
 */
#include "Src/FXSupport/FXMatrix3.h"

#include "Platform/Base/FloatToInt.h"

#include <cmath>

namespace ML {

namespace {

constexpr double kDegreesToRadians = 0.017453292519943295;
constexpr double kFixedOne = 65536.0;

KX_FloatMatrix3 Product(const KX_FloatMatrix3& inFirst, const KX_FloatMatrix3& inSecond)
{
    // The separate result lets ConcatMatrix3 use one matrix as input and target; writing in place
    // would overwrite entries that later sums still read.
    KX_FloatMatrix3 result{};
    for (int row = 0; row < 3; ++row)
    {
        for (int column = 0; column < 3; ++column)
        {
            double sum = 0.0;
            for (int k = 0; k < 3; ++k)
                sum += inFirst.mat[row][k] * inSecond.mat[k][column];
            result.mat[row][column] = sum;
        }
    }
    return result;
}

} // namespace

KX_FloatMatrix3 IdentityMatrix3()
{
    KX_FloatMatrix3 identity{};
    for (int i = 0; i < 3; ++i)
        identity.mat[i][i] = 1.0;
    return identity;
}

int32_t ConcatMatrix3(const KX_FloatMatrix3& inAfter, KX_FloatMatrix3& ioResult)
{
    ioResult = Product(ioResult, inAfter);
    return 0;
}

int32_t RotateMatrix3AboutPoint(KX_FloatMatrix3& ioResult, double inDegrees, double inX, double inY)
{
    if (inDegrees == 0.0)
        return 0;
    const double radians = inDegrees * kDegreesToRadians;
    const double c = std::cos(radians);
    const double s = std::sin(radians);
    KX_FloatMatrix3 rotation = IdentityMatrix3();
    rotation.mat[0][0] = c;
    rotation.mat[0][1] = s;
    rotation.mat[1][0] = -s;
    rotation.mat[1][1] = c;
    // These terms keep the pivot fixed. For 90 degrees about (10, 0) they are 10 and -10: the
    // pivot maps to itself and (11, 0) goes to (10, 1).
    rotation.mat[2][0] = (1.0 - c) * inX + s * inY;
    rotation.mat[2][1] = (1.0 - c) * inY - s * inX;
    return ConcatMatrix3(rotation, ioResult);
}

int32_t ScaleMatrix3AboutPoint(KX_FloatMatrix3& ioResult, double inScaleX, double inScaleY, double inX, double inY)
{
    if (inScaleX == 1.0 && inScaleY == 1.0)
        return 0;
    KX_FloatMatrix3 scale = IdentityMatrix3();
    scale.mat[0][0] = inScaleX;
    scale.mat[1][1] = inScaleY;
    // Scale 2 about x 10 gives -10 here, so 10 stays at 10 and 15 goes to 20.
    scale.mat[2][0] = (1.0 - inScaleX) * inX;
    scale.mat[2][1] = (1.0 - inScaleY) * inY;
    return ConcatMatrix3(scale, ioResult);
}

void TranslateMatrix3(KX_FloatMatrix3& ioResult, double inX, double inY)
{
    KX_FloatMatrix3 translation = IdentityMatrix3();
    translation.mat[2][0] = inX;
    translation.mat[2][1] = inY;
    ConcatMatrix3(translation, ioResult);
}

int32_t TransformPoints(const KX_FloatMatrix3& inMatrix, int32_t inCount, KX_FixedPoint* ioPoints)
{
    using zumcore::utility::FloatToInt;
    const auto& m = inMatrix.mat;
    for (int32_t i = 0; i < inCount; ++i)
    {
        // Both coordinates are read first because the y result needs the old x. They stay raw
        // 16.16 values, so only the translation is scaled up: 5 pixels add 327680. Raw 3 at scale
        // 0.5 gives 1.5 and is stored as 1, raw -3 as -1.
        const double x = ioPoints[i].x;
        const double y = ioPoints[i].y;
        ioPoints[i].x = FloatToInt<int32_t>(x * m[0][0] + y * m[1][0] + kFixedOne * m[2][0]);
        ioPoints[i].y = FloatToInt<int32_t>(x * m[0][1] + y * m[1][1] + kFixedOne * m[2][1]);
    }
    return 0;
}

} // namespace ML
