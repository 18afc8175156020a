// 4x4 matrices and quaternions.
//
// A matrix is 16 floats, row-major: element (r, c) at 4 * r + c. Points are
// column vectors, so a translation sits at indexes 3, 7 and 11. Angles are
// in degrees. A quaternion is x, y, z, w with w the scalar part.
#pragma once

#include "platform/types.h"

#define DEGREES_TO_RADIANS 0.017453292f

float* MatIdentity(float* m);
void MatRotateX(float* m, float degrees);
void MatRotateY(float* m, float degrees);
void MatRotateZ(float* m, float degrees);
void MatTranslate(float* m, float x, float y, float z);
void MatScale(float* m, float x, float y, float z);
// result = a * b; result must be a third matrix.
void MatMultiply(float* result, const float* a, const float* b);
// RotateZ(z) * RotateX(x) * RotateY(y).
void MatFromAngles(float* result, float x, float y, float z);
// Inverts a matrix whose last row is 0 0 0 1; 0 (out unchanged) when singular.
int MatInvertAffine(const float* in, float* out);
// Logs the matrix a column to a line.
void MatPrint(const float* m);

void QuatSlerp(const float* from, const float* to, float t, float* result);
// The rotation for row vectors: the transpose of the column-vector rotation.
void QuatToMatrix(const float* q, float* m);
void MatrixToQuat(const float* m, float* q);
