/*
 * Tests the floating-point trigonometry and the integer sines scaled to 4096. The real functions
 * are checked for accuracy against known values, for NaN on invalid input, for exact symmetry and
 * for identical bits across builds. The integer functions take quarter degrees, 1440 to a turn,
 * and are checked against fixed values, symmetries and the exact sine. The tests share no state,
 * so their order does not matter.
 */
#include "platform/trig.h"
#include "platform/types.h"

#include <gtest/gtest.h>
#include <cmath>
#include <cstring>

namespace {

// Distance in units of the last place of the expected value.
double Ulps(double actual, double expected)
{
    // Around zero the spacing of doubles is so tiny that any error would give a meaningless ratio.
    // Only an exact zero passes; anything else gets a distance far above the limit.
    if (expected == 0)
        return actual == 0 ? 0 : 1e9;
    // Divides the error by the gap to the next larger double, 2^-52 for an expected 1.0. If the
    // function returns NaN the result is NaN too, which fails the comparison with 2.0.
    return std::fabs(actual - expected) / (std::nextafter(std::fabs(expected), INFINITY) - std::fabs(expected));
}

TEST(Trig, KnownValuesWithinTwoUnitsInTheLastPlace)
{
    struct Case {
        const char* what;
        double (*function)(double);
        double x, expected;
    } cases[] = {
        {"sin 0.5", TrigSine, 0.5, 0.479425538604203},
        {"sin -2", TrigSine, -2.0, -0.9092974268256817},
        {"sin 1e5 (many turns)", TrigSine, 100000.0, 0.03574879797201651},
        {"sin of a tiny angle", TrigSine, 1e-9, 1e-09},
        {"sin pi/2", TrigSine, TRIG_HALF_PI, 1.0},
        {"cos 0", TrigCosine, 0.0, 1.0},
        {"cos 0.5", TrigCosine, 0.5, 0.8775825618903728},
        {"cos 3", TrigCosine, 3.0, -0.9899924966004454},
        {"cos -123.456", TrigCosine, -123.456, -0.5947139710921574},
        {"cos pi", TrigCosine, TRIG_PI, -1.0},
        {"acos 0.5", TrigAcos, 0.5, 1.0471975511965979},
        {"acos -0.999999", TrigAcos, -0.999999, 3.1401784399095485},
        {"acos 0.1", TrigAcos, 0.1, 1.4706289056333368},
        {"acos 0", TrigAcos, 0.0, TRIG_HALF_PI},
        {"acos -1", TrigAcos, -1.0, TRIG_PI},
    };
    for (const Case& c : cases)
        EXPECT_LE(Ulps(c.function(c.x), c.expected), 2.0) << c.what << " gave " << c.function(c.x);
    EXPECT_EQ(TrigSine(0.0), 0.0);
    EXPECT_EQ(TrigAcos(1.0), 0.0);
}

TEST(Trig, Atan2InEveryQuadrantAndOnTheAxes)
{
    struct {
        // The arguments are in the order y, x. The row with both at 0 expects 0, and two
        // infinities count as equal lengths, giving a quarter of pi.
        double y, x, expected;
    } cases[] = {
        {1.0, 1.0, 0.7853981633974483},
        {1.0, -2.0, 2.677945044588987},
        {-3.0, -0.5, -1.7359450042095235},
        {0.001, 1000.0, 9.999999999996666e-07},
        {7.0, 0.0625, 1.5618679926150598},
        {0.0, 5.0, 0.0},
        {0.0, -5.0, TRIG_PI},
        {5.0, 0.0, TRIG_HALF_PI},
        {-5.0, 0.0, -TRIG_HALF_PI},
        {0.0, 0.0, 0.0},
        {INFINITY, INFINITY, 0.7853981633974483},
        {1.0, INFINITY, 0.0},
    };
    for (const auto& c : cases)
        EXPECT_LE(Ulps(TrigAtan2(c.y, c.x), c.expected), 2.0)
            << "atan2(" << c.y << ", " << c.x << ") gave " << TrigAtan2(c.y, c.x);
}

TEST(Trig, OutOfRangeGivesNaN)
{
    EXPECT_TRUE(std::isnan(TrigAcos(1.0000001)));
    EXPECT_TRUE(std::isnan(TrigAcos(-2.0)));
    EXPECT_TRUE(std::isnan(TrigSine(INFINITY)));
    EXPECT_TRUE(std::isnan(TrigCosine(-INFINITY)));
    EXPECT_TRUE(std::isnan(TrigSine(NAN)));
    EXPECT_TRUE(std::isnan(TrigAtan2(NAN, 1.0)));
}

TEST(Trig, SymmetriesHoldExactly)
{
    // The sweep runs to about 49.19, almost eight full turns, so the reduction of large angles is
    // covered as well.
    for (int i = 0; i < 4000; i++) {
        double x = i * 0.0123;
        ASSERT_EQ(TrigSine(-x), -TrigSine(x)) << x;
        ASSERT_EQ(TrigCosine(-x), TrigCosine(x)) << x;
        ASSERT_EQ(TrigAtan2(-x, 1.5), -TrigAtan2(x, 1.5)) << x;
        double s = TrigSine(x), c = TrigCosine(x);
        // The sum of squares involves rounding of its own, so it gets a tolerance of just under
        // two steps of a double at 1.0, unlike the exact checks above.
        ASSERT_NEAR(s * s + c * c, 1.0, 4e-16) << x;
    }
}

u64 Bits(double v)
{
    u64 bits;
    std::memcpy(&bits, &v, sizeof bits);
    return bits;
}

// A digest of the exact bits over a sweep of arguments: a build that
// contracts multiply-adds or reorders the sums gives another value.
TEST(Trig, ResultsAreBitForBitTheSameInEveryBuild)
{
    u64 digest = 14695981039346656037ull;
    // The multiplication makes the digest depend on the order of the values as well as on their
    // bits. Changing the range, the step or the order of the calls below therefore needs a new
    // expected value, even if the functions stay the same.
    auto mix = [&](double v) { digest = (digest ^ Bits(v)) * 1099511628211ull; };
    for (int i = -3000; i < 3000; i++) {
        double x = i * 0.00731;
        mix(TrigSine(x));
        mix(TrigCosine(x));
        mix(TrigAtan2(x, 0.77));
        mix(TrigAtan2(1.3, x));
        // Dividing by 3000 keeps the argument from -1 to just below 1, inside the range where the
        // arc cosine is defined.
        mix(TrigAcos(i / 3000.0));
    }
    EXPECT_EQ(digest, 0xa5a79a757aa26d58ull);
}

// Quarter-degree angles: every multiple of 15 degrees, as sine and cosine
// times 4096 truncated toward zero.
TEST(Trig, IntegerSinesAtEveryFifteenDegreesAreTheTruncatedExactValues)
{
    struct {
        // For 15 degrees, 0.258819 * 4096 is 1060.12, stored as 1060. At 195 degrees it is
        // -1060.12 and stays -1060; rounding down would give -1061.
        i32 degrees, sine, cosine;
    } const cases[] = {
        {0, 0, 4096},        {15, 1060, 3956},    {30, 2048, 3547},    {45, 2896, 2896},    {60, 3547, 2048},
        {75, 3956, 1060},    {90, 4096, 0},       {105, 3956, -1060},  {120, 3547, -2048},  {135, 2896, -2896},
        {150, 2048, -3547},  {165, 1060, -3956},  {180, 0, -4096},     {195, -1060, -3956}, {210, -2048, -3547},
        {225, -2896, -2896}, {240, -3547, -2048}, {255, -3956, -1060}, {270, -4096, 0},     {285, -3956, 1060},
        {300, -3547, 2048},  {315, -2896, 2896},  {330, -2048, 3547},  {345, -1060, 3956},
    };
    for (const auto& c : cases) {
        // The functions take quarter degrees, hence the factor of 4.
        EXPECT_EQ(Sine4096(4 * c.degrees), c.sine) << c.degrees;
        EXPECT_EQ(Cosine4096(4 * c.degrees), c.cosine) << c.degrees;
    }
}

TEST(Trig, IntegerSinesAreSymmetricAndWrapAround)
{
    for (i32 a = 0; a < 1440; a++) {
        ASSERT_EQ(Sine4096(-a), -Sine4096(a)) << a;
        // In quarter degrees 720 is half a turn and 360 a right angle. The loop covers a whole
        // turn, and the shifted arguments also reach negative angles and several turns back.
        ASSERT_EQ(Sine4096(720 - a), Sine4096(a)) << a;
        ASSERT_EQ(Sine4096(360 - a), Cosine4096(a)) << a;
        ASSERT_EQ(Cosine4096(-a), Cosine4096(a)) << a;
        ASSERT_EQ(Sine4096(a + 1440), Sine4096(a)) << a;
        ASSERT_EQ(Sine4096(a - 3 * 1440), Sine4096(a)) << a;
    }
}

// Each entry lies within one unit below the exact value toward zero; the
// library's long double sine stands for the exact value, and the slack
// is only for the values that are whole.
TEST(Trig, EveryIntegerSineIsTheExactValueTruncatedTowardZero)
{
    const long double pi = 3.141592653589793238462643383279502884L;
    for (i32 a = 0; a < 1440; a++) {
        // a * pi / 720 turns quarter degrees into radians: 360 gives half of pi.
        long double exact = std::sin(a * pi / 720.0L) * 4096.0L;
        i32 entry = Sine4096(a);
        // At a = 120, 30 degrees, the exact value is 2048, but the computed one may fall a hair
        // below it. Without the slack a correct entry would then fail.
        ASSERT_LE(std::fabs((long double)entry), std::fabs(exact) + 1e-9L) << a;
        ASSERT_LT(std::fabs(exact), std::fabs((long double)entry) + 1.0L) << a;
        // The two checks above compare sizes only, so an entry with the wrong sign would pass
        // them. Zero is let through because truncation can remove the sign of a small value.
        ASSERT_TRUE(entry == 0 || (entry > 0) == (exact > 0)) << a;
    }
}

} // namespace
