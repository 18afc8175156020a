/*
 * Builds, multiplies and inverts 4x4 matrices and converts rotations to and from quaternions,
 * keeping no state between calls. The three axis rotations go through SetPlaneRotation, and
 * MatFromAngles chains them with MatMultiply. QuatToMatrix and MatrixToQuat share the transposed
 * convention, so a matrix from MatRotateX, MatRotateY or MatRotateZ given to MatrixToQuat yields
 * the inverse rotation.
 */
#include "platform/matrix.h"

#include "platform/debug.h"

#include <cmath>

static float& At(float* m, int row, int column)
{
    return m[4 * row + column];
}

static float At(const float* m, int row, int column)
{
    return m[4 * row + column];
}

float* MatIdentity(float* m)
{
    for (int i = 0; i < 16; i++)
        m[i] = (i % 5 == 0) ? 1.0f : 0.0f;
    return m;
}

// Sets the rotation by the angle in the plane of the two axes, from a toward b.
static void SetPlaneRotation(float* m, int a, int b, float degrees)
{
    float radians = degrees * DEGREES_TO_RADIANS;
    float c = std::cos(radians), s = std::sin(radians);
    MatIdentity(m);
    // For axes 0 and 1 at 90 degrees, c is 0 and s is 1: the point (1, 0, 0) goes to (0, 1, 0).
    At(m, a, a) = c;
    At(m, a, b) = -s;
    At(m, b, a) = s;
    At(m, b, b) = c;
}

void MatRotateX(float* m, float degrees)
{
    SetPlaneRotation(m, 1, 2, degrees);
}

void MatRotateY(float* m, float degrees)
{
    // The order is z, then x, so that a positive angle turns the same way round its axis as in the
    // other two; swapping them would reverse the turn.
    SetPlaneRotation(m, 2, 0, degrees);
}

void MatRotateZ(float* m, float degrees)
{
    SetPlaneRotation(m, 0, 1, degrees);
}

void MatTranslate(float* m, float x, float y, float z)
{
    MatIdentity(m);
    m[3] = x;
    m[7] = y;
    m[11] = z;
}

void MatScale(float* m, float x, float y, float z)
{
    MatIdentity(m);
    m[0] = x;
    m[5] = y;
    m[10] = z;
}

void MatMultiply(float* result, const float* a, const float* b)
{
    for (int r = 0; r < 4; r++)
        for (int c = 0; c < 4; c++) {
            float sum = 0;
            for (int k = 0; k < 4; k++)
                sum += At(a, r, k) * At(b, k, c);
            // Stored while a and b are still being read, which is why result may be neither of
            // them.
            At(result, r, c) = sum;
        }
}

void MatFromAngles(float* result, float x, float y, float z)
{
    float rz[16], rx[16], ry[16], zx[16];
    MatRotateZ(rz, z);
    MatRotateX(rx, x);
    MatRotateY(ry, y);
    // With column vectors the rightmost factor acts first: a point turns about y, then x, then z.
    MatMultiply(zx, rz, rx);
    MatMultiply(result, zx, ry);
}

int MatInvertAffine(const float* in, float* out)
{
    float a = At(in, 0, 0), b = At(in, 0, 1), c = At(in, 0, 2);
    float d = At(in, 1, 0), e = At(in, 1, 1), f = At(in, 1, 2);
    float g = At(in, 2, 0), h = At(in, 2, 1), i = At(in, 2, 2);
    float positive = 0, negative = 0;
    const float products[6] = {a * e * i, b * f * g, c * d * h, -c * e * g, -b * d * i, -a * f * h};
    for (float product : products) {
        if (product >= 0)
            positive += product;
        else
            negative += product;
    }
    float det = positive + negative;
    // positive - negative is the sum of the products' magnitudes, so the quotient shows how much
    // of the determinant survives cancellation. The test for 0 comes first because a zero matrix
    // would divide 0 by 0.
    if (det == 0 || std::fabs(det / (positive - negative)) < 1e-15)
        return 0;
    float inverse[9] = {(e * i - f * h) / det,  -(b * i - c * h) / det, (b * f - c * e) / det,
                        -(d * i - f * g) / det, (a * i - c * g) / det,  -(a * f - c * d) / det,
                        (d * h - e * g) / det,  -(a * h - b * g) / det, (a * e - b * d) / det};
    for (int r = 0; r < 3; r++) {
        for (int col = 0; col < 3; col++)
            At(out, r, col) = inverse[3 * r + col];
        // Moves the shift through the inverted 3x3 part: scale 2 with x shift 6 gives -(0.5 * 6) =
        // -3. in and out must be different matrices, since in[3] is read again after out[3] is
        // written.
        At(out, r, 3) = -(inverse[3 * r] * in[3] + inverse[3 * r + 1] * in[7] + inverse[3 * r + 2] * in[11]);
    }
    out[12] = out[13] = out[14] = 0;
    out[15] = 1;
    return 1;
}

void MatPrint(const float* m)
{
    for (int i = 0; i < 4; i++)
        DebugPrintf("%.3f %.3f %.3f %.3f\n", At(m, 0, i), At(m, 1, i), At(m, 2, i), At(m, 3, i));
}

static float Dot4(const float* p, const float* q)
{
    return p[0] * q[0] + p[1] * q[1] + p[2] * q[2] + p[3] * q[3];
}

void QuatSlerp(const float* from, const float* to, float t, float* result)
{
    float q[4], difference = 0, sum = 0;
    for (int i = 0; i < 4; i++) {
        difference += (from[i] - to[i]) * (from[i] - to[i]);
        sum += (from[i] + to[i]) * (from[i] + to[i]);
    }
    // A quaternion and its negative are the same rotation, so the sign nearer to from is taken for
    // the shorter turn. difference >= sum means a dot product of zero or less.
    for (int i = 0; i < 4; i++)
        q[i] = difference >= sum ? -to[i] : to[i];
    float cosom = Dot4(from, q);
    if (1 + cosom > 0.00001f) {
        float scale0 = 1 - t, scale1 = t;
        // For nearly equal unit quaternions sinom is close to 0 and could not be divided by, so
        // the linear weights stay. With omega at 60 degrees and t = 0.5 both weights are 0.5 /
        // 0.866 = 0.577.
        if (1 - cosom > 0.00001f) {
            float omega = std::acos(cosom), sinom = std::sin(omega);
            scale0 = std::sin((1 - t) * omega) / sinom;
            scale1 = std::sin(t * omega) / sinom;
        }
        for (int i = 0; i < 4; i++)
            result[i] = scale0 * from[i] + scale1 * q[i];
        return;
    }
    // Nearly opposite: turn through a quaternion perpendicular to from.
    result[0] = -from[1];
    result[1] = from[0];
    result[2] = -from[3];
    result[3] = from[2];
    float scale0 = std::sin((1 - t) * 1.5707964f), scale1 = std::sin(t * 1.5707964f);
    for (int i = 0; i < 3; i++)
        result[i] = scale0 * from[i] + scale1 * result[i];
}

void QuatToMatrix(const float* q, float* m)
{
    float x = q[0], y = q[1], z = q[2], w = q[3];
    // Dividing by the squared length lets q have any length but 0. For z = w = 0.7071, s is 2 and
    // element (0, 1) is 2 * 0.5 = 1, where MatRotateZ(90) has -1.
    float s = 2 / (x * x + y * y + z * z + w * w);
    const float rows[3][3] = {{1 - s * (y * y + z * z), s * (x * y + w * z), s * (x * z - w * y)},
                              {s * (x * y - w * z), 1 - s * (x * x + z * z), s * (y * z + w * x)},
                              {s * (x * z + w * y), s * (y * z - w * x), 1 - s * (x * x + y * y)}};
    MatIdentity(m);
    for (int r = 0; r < 3; r++)
        for (int c = 0; c < 3; c++)
            At(m, r, c) = rows[r][c];
}

void MatrixToQuat(const float* m, float* q)
{
    float trace = At(m, 0, 0) + At(m, 1, 1) + At(m, 2, 2);
    if (trace > 0) {
        // For a rotation trace + 1 is 4 * w * w, so root is twice w: the identity has trace 3,
        // root 2 and w 1.
        float root = std::sqrt(trace + 1);
        float f = 0.5f / root;
        q[3] = root / 2;
        q[0] = (At(m, 1, 2) - At(m, 2, 1)) * f;
        q[1] = (At(m, 2, 0) - At(m, 0, 2)) * f;
        q[2] = (At(m, 0, 1) - At(m, 1, 0)) * f;
        return;
    }
    // With w small, the largest diagonal element selects the largest of x, y and z to divide by. A
    // half turn about x has diagonal 1, -1, -1, so i = 0, root = 2 and q[0] = 1.
    int i = At(m, 1, 1) > At(m, 0, 0) ? 1 : 0;
    if (At(m, 2, 2) > At(m, i, i))
        i = 2;
    // i, j, k stay in cyclic order, on which the sign of q[3] depends.
    int j = (i + 1) % 3, k = (j + 1) % 3;
    float root = std::sqrt(At(m, i, i) - (At(m, j, j) + At(m, k, k)) + 1);
    float f = 0.5f / root;
    q[i] = root / 2;
    q[3] = (At(m, j, k) - At(m, k, j)) * f;
    q[j] = (At(m, i, j) + At(m, j, i)) * f;
    q[k] = (At(m, i, k) + At(m, k, i)) * f;
}
