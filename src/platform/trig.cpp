#include "platform/trig.h"

#include <array>
#include <cfloat>
#include <cmath>

namespace {

// pi / 2 in four parts of 33 bits or fewer, so that k times each of the
// first three is exact for every quadrant count k below 2^20.
const double HALF_PI_PART1 = 0x1.921fb544p+0;
const double HALF_PI_PART2 = 0x1.0b4611a6p-34;
const double HALF_PI_PART3 = 0x1.3198a2ep-69;
const double HALF_PI_PART4 = 0x1.b839a252049c1p-104;
const double TWO_OVER_PI = 0.6366197723675814;

// The double nearest pi and pi / 2, and what they miss by.
const double PI_HIGH = 0x1.921fb54442d18p+1;
const double PI_LOW = 0x1.1a62633145c07p-53;
const double HALF_PI_HIGH = 0x1.921fb54442d18p+0;
const double HALF_PI_LOW = 0x1.1a62633145c07p-54;

// Sine of r for |r| <= pi / 4, by its power series.
double SineKernel(double r)
{
    double z = r * r;
    double p = 1.0 / 355687428096000.0;
    p = p * z - 1.0 / 1307674368000.0;
    p = p * z + 1.0 / 6227020800.0;
    p = p * z - 1.0 / 39916800.0;
    p = p * z + 1.0 / 362880.0;
    p = p * z - 1.0 / 5040.0;
    p = p * z + 1.0 / 120.0;
    p = p * z - 1.0 / 6.0;
    return r + (r * z) * p;
}

// Cosine of r for |r| <= pi / 4. The leading 1 - r^2 / 2 keeps the bits
// that its rounding loses and adds them back with the smaller terms.
double CosineKernel(double r)
{
    double z = r * r;
    double p = -1.0 / 6402373705728000.0;
    p = p * z + 1.0 / 20922789888000.0;
    p = p * z - 1.0 / 87178291200.0;
    p = p * z + 1.0 / 479001600.0;
    p = p * z - 1.0 / 3628800.0;
    p = p * z + 1.0 / 40320.0;
    p = p * z - 1.0 / 720.0;
    p = p * z + 1.0 / 24.0;
    double half = 0.5 * z;
    double w = 1.0 - half;
    return w + (((1.0 - w) - half) + (z * z) * p);
}

// x = quadrant * pi / 2 + remainder, |remainder| <= pi / 4 (a little more
// for huge x); returns the quadrant modulo 4.
int ReduceQuarterTurns(double x, double* remainder)
{
    double k = std::floor(x * TWO_OVER_PI + 0.5);
    double r = x - k * HALF_PI_PART1;
    r -= k * HALF_PI_PART2;
    r -= k * HALF_PI_PART3;
    r -= k * HALF_PI_PART4;
    *remainder = r;
    int quadrant = (int)std::fmod(k, 4.0);
    return quadrant < 0 ? quadrant + 4 : quadrant;
}

int IsFinite(double x)
{
    return std::fabs(x) <= DBL_MAX;
}

// atan(k / 8) for k = 0..8, as a double and what it misses by.
const double atanSteps[9][2] = {
    {0.0, 0.0},
    {0x1.fd5ba9aac2f6ep-4, -0x1.cd37686760c17p-59},
    {0x1.f5b75f92c80ddp-3, 0x1.8ab6e3cf7afbdp-57},
    {0x1.6f61941e4def1p-2, -0x1.c63aae6f6e918p-56},
    {0x1.dac670561bb4fp-2, 0x1.a2b7f222f65e2p-56},
    {0x1.1e00babdefeb4p-1, -0x1.928df287a668fp-58},
    {0x1.4978fa3269ee1p-1, 0x1.2419a87f2a458p-56},
    {0x1.700a7c5784634p-1, -0x1.8c34d25aadef6p-56},
    {0x1.921fb54442d18p-1, 0x1.1a62633145c07p-55},
};

// Arctangent of u for |u| <= 1 / 16, by its power series, less u itself.
double AtanSeriesTail(double u)
{
    double z = u * u;
    double p = -1.0 / 15.0;
    p = p * z + 1.0 / 13.0;
    p = p * z - 1.0 / 11.0;
    p = p * z + 1.0 / 9.0;
    p = p * z - 1.0 / 7.0;
    p = p * z + 1.0 / 5.0;
    p = p * z - 1.0 / 3.0;
    return (u * z) * p;
}

// Arctangent of t for 0 <= t <= 1: atan(c) + atan((t - c) / (1 + t c)) with
// c the nearest eighth, so the series only meets |u| <= 1 / 16.
double AtanUnit(double t)
{
    int k = (int)std::floor(t * 8.0 + 0.5);
    double c = k / 8.0;
    double u = (t - c) / (1.0 + t * c);
    return atanSteps[k][0] + (atanSteps[k][1] + AtanSeriesTail(u) + u);
}

} // namespace

double TrigSine(double x)
{
    if (!IsFinite(x))
        return x - x;
    double r;
    switch (ReduceQuarterTurns(x, &r)) {
    case 0:
        return SineKernel(r);
    case 1:
        return CosineKernel(r);
    case 2:
        return -SineKernel(r);
    default:
        return -CosineKernel(r);
    }
}

double TrigCosine(double x)
{
    if (!IsFinite(x))
        return x - x;
    double r;
    switch (ReduceQuarterTurns(x, &r)) {
    case 0:
        return CosineKernel(r);
    case 1:
        return -SineKernel(r);
    case 2:
        return -CosineKernel(r);
    default:
        return SineKernel(r);
    }
}

double TrigAtan2(double y, double x)
{
    if (std::isnan(x) || std::isnan(y))
        return x + y;
    double ax = std::fabs(x), ay = std::fabs(y);
    if (ax == 0 && ay == 0)
        return 0;
    double angle;
    if (!IsFinite(ax) && !IsFinite(ay))
        angle = atanSteps[8][0];
    else if (ay > ax)
        angle = HALF_PI_HIGH - (AtanUnit(ax / ay) - HALF_PI_LOW);
    else
        angle = AtanUnit(ay / ax);
    if (x < 0)
        angle = PI_HIGH - (angle - PI_LOW);
    return y < 0 ? -angle : angle;
}

double TrigAcos(double x)
{
    if (!(std::fabs(x) <= 1.0))
        return NAN;
    return TrigAtan2(std::sqrt((1.0 - x) * (1.0 + x)), x);
}

namespace {

enum : i32 { RIGHT_ANGLE = 360, HALF_RIGHT_ANGLE = 180 };

// A double sine falls a hair short of the exact values 1/2 and 1; no
// other entry comes within 1e-5 of a whole number.
i32 Truncated4096(double value)
{
    double scaled = value * 4096.0;
    double whole = std::round(scaled);
    if (std::fabs(scaled - whole) < 1e-6)
        return (i32)whole;
    return (i32)scaled;
}

struct SineTableType {
    std::array<i32, FULL_TURN> sine;
};

// Every entry comes from the first eighth of a turn by symmetry, so the
// table is symmetric whatever the rounding of the series.
SineTableType MakeSineTable()
{
    i32 octantSine[HALF_RIGHT_ANGLE + 1], octantCosine[HALF_RIGHT_ANGLE + 1];
    for (i32 a = 0; a <= HALF_RIGHT_ANGLE; a++) {
        double radians = a * (TRIG_PI / 720.0);
        octantSine[a] = Truncated4096(TrigSine(radians));
        octantCosine[a] = Truncated4096(TrigCosine(radians));
    }
    auto quadrantSine = [&](i32 a) { return a <= HALF_RIGHT_ANGLE ? octantSine[a] : octantCosine[RIGHT_ANGLE - a]; };
    SineTableType table;
    for (i32 a = 0; a < FULL_TURN; a++) {
        i32 quadrant = a / RIGHT_ANGLE, within = a % RIGHT_ANGLE;
        i32 value = quadrant % 2 == 0 ? quadrantSine(within) : quadrantSine(RIGHT_ANGLE - within);
        table.sine[a] = quadrant < 2 ? value : -value;
    }
    return table;
}

const SineTableType& SineTable()
{
    static const SineTableType table = MakeSineTable();
    return table;
}

} // namespace

i32 Sine4096(i32 angle)
{
    return SineTable().sine[WrapAngle(angle)];
}

i32 Cosine4096(i32 angle)
{
    return SineTable().sine[WrapAngle(WrapAngle(angle) + RIGHT_ANGLE)];
}
