/*
 * Checks the 4x4 matrix and quaternion functions against hand-worked results, within 1e-5 to allow
 * for float rounding. Transform applies a matrix to a point and so pins the layout: rows of four
 * floats, with the translation in the fourth column. Other tests compare whole matrices, some of
 * them built by multiplying simpler ones.
 */
#include "platform/matrix.h"

#include <gtest/gtest.h>
#include <cmath>

namespace {

void ExpectNear(const float* actual, const float* expected, int count, const char* what)
{
    for (int i = 0; i < count; i++)
        EXPECT_NEAR(actual[i], expected[i], 1e-5) << what << " [" << i << "]";
}

void Transform(const float* m, const float* point, float* out)
{
    for (int r = 0; r < 3; r++)
        out[r] = m[4 * r] * point[0] + m[4 * r + 1] * point[1] + m[4 * r + 2] * point[2] + m[4 * r + 3];
}

const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

TEST(Matrices, RotationsTurnTheAxes)
{
    struct {
        void (*rotate)(float*, float);
        float from[3], to[3];
        const char* what;
    } cases[] = {
        {MatRotateZ, {1, 0, 0}, {0, 1, 0}, "Z turns x to y"},
        {MatRotateX, {0, 1, 0}, {0, 0, 1}, "X turns y to z"},
        {MatRotateY, {0, 0, 1}, {1, 0, 0}, "Y turns z to x"},
    };
    for (const auto& c : cases) {
        float m[16], out[3];
        c.rotate(m, 90);
        Transform(m, c.from, out);
        ExpectNear(out, c.to, 3, c.what);
    }
}

TEST(Matrices, TranslateScaleAndMultiply)
{
    float t[16], s[16], ts[16], out[3];
    MatTranslate(t, 1, 2, 3);
    MatScale(s, 2, 3, 4);
    // The right factor acts first: (1, 1, 1) is scaled to (2, 3, 4), then moved to (3, 5, 7). The
    // other order would give (4, 9, 16).
    MatMultiply(ts, t, s);
    const float point[3] = {1, 1, 1}, expected[3] = {3, 5, 7};
    Transform(ts, point, out);
    ExpectNear(out, expected, 3, "scale then translate");
    float angles[16];
    MatFromAngles(angles, 0, 0, 0);
    ExpectNear(angles, identity, 16, "no angles");
    float rz[16], rx[16], ry[16], zx[16], zxy[16];
    MatRotateZ(rz, 30);
    MatRotateX(rx, 40);
    MatRotateY(ry, 50);
    MatMultiply(zx, rz, rx);
    MatMultiply(zxy, zx, ry);
    // The arguments are the x, y and z angles in degrees, while the product is Z * X * Y, so a
    // point turns about y first and z last.
    MatFromAngles(angles, 40, 50, 30);
    ExpectNear(angles, zxy, 16, "Z X Y order");
}

TEST(Matrices, AffineInverse)
{
    float t[16], inverse[16], expected[16];
    MatTranslate(t, 5, -6, 7);
    ASSERT_EQ(MatInvertAffine(t, inverse), 1);
    MatTranslate(expected, -5, 6, -7);
    ExpectNear(inverse, expected, 16, "translation");
    float m[16], a[16], b[16], product[16];
    MatFromAngles(a, 10, 20, 30);
    MatTranslate(b, 1, 2, 3);
    MatMultiply(m, b, a);
    ASSERT_EQ(MatInvertAffine(m, inverse), 1);
    MatMultiply(product, m, inverse);
    ExpectNear(product, identity, 16, "m times its inverse");
    for (int axis = 0; axis < 3; axis++) {
        float scale[16], out[16];
        MatScale(scale, axis == 0 ? 0 : 1, axis == 1 ? 0 : 1, axis == 2 ? 0 : 1);
        for (float& value : out)
            value = 42;
        EXPECT_EQ(MatInvertAffine(scale, out), 0) << axis;
        EXPECT_EQ(out[0], 42) << "out is left unchanged";
    }
}

TEST(Quaternions, InterpolateAndConvert)
{
    float p[4] = {0, 0, 0, 1};
    // Stored as x, y, z, w with the sine and cosine of half the angle, so this is a turn of 1
    // radian about z.
    float q[4] = {0, 0, std::sin(0.5f), std::cos(0.5f)};
    float result[4];
    QuatSlerp(p, q, 0, result);
    ExpectNear(result, p, 4, "t 0");
    QuatSlerp(p, q, 1, result);
    ExpectNear(result, q, 4, "t 1");
    // Negating all four parts gives the same rotation, but the dot product with p turns negative,
    // so the interpolation has to end at q rather than at flipped.
    float flipped[4] = {-q[0], -q[1], -q[2], -q[3]};
    QuatSlerp(p, flipped, 1, result);
    ExpectNear(result, q, 4, "the shorter way round");
    float m[16], back[4];
    MatrixToQuat(identity, back);
    ExpectNear(back, p, 4, "identity");
    QuatToMatrix(q, m);
    float rz[16];
    // One radian is 57.29578 degrees. The sign is negative because QuatToMatrix writes the
    // transpose of what MatRotateZ builds for the same angle.
    MatRotateZ(rz, -57.29578f);
    ExpectNear(m, rz, 16, "row-vector rotation about z");
    MatrixToQuat(m, back);
    ExpectNear(back, q, 4, "back from the matrix");
    // A turn of 180 degrees takes the diagonal branch.
    float turn[16];
    MatRotateX(turn, 180);
    MatrixToQuat(turn, back);
    // q and -q are the same half turn, so only the size of x is fixed.
    EXPECT_NEAR(std::fabs(back[0]), 1, 1e-5);
}

} // namespace
