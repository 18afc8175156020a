/*
 * Checks weather particles from request to pixels. StartWeather and StopWeather only leave a
 * request, and the next PollWeather or DrawWeather carries it out; the tests then read the outcome
 * from the global weather record. The fixture lends DrawWeather a 640 by 480 surface of 16-bit
 * pixels in plain memory, so drawing is judged by counting pixels of one colour. Where movement
 * matters, a test places particles by hand and polls once more.
 */
#include "weapons/effects_fixture.h"

#include "host/display.h"
#include "platform/random.h"
#include "platform/vbk/vbkdisplay.h"
#include "render/lscape.h"
#include "render/weather.h"

#include <atomic>
#include <thread>
#include <vector>

namespace {

struct WeatherTest : EffectsTest {
    std::vector<u16> pixels = std::vector<u16>(640 * 480, 0);
    HostSurfaceDescType desc = {};
    void SetUp() override
    {
        EffectsTest::SetUp();
        ASSERT_EQ(InitWeather(), 1);
        // The pitch is in bytes, two for each 16-bit pixel, so a row is 1280 bytes long.
        desc.pitch = 640 * 2;
        desc.surface = pixels.data();
        LookAlongY(20000.0f);
        pickedMapPoint = {0, 0, 0};
    }
    void TearDown() override
    {
        FreeWeather();
        EffectsTest::TearDown();
    }
    i32 PixelsSet(u16 colour) const
    {
        i32 n = 0;
        for (u16 p : pixels)
            n += p == colour;
        return n;
    }
};

TEST_F(WeatherTest, StartingIsCarriedOutByTheNextStepWithTheVisualGenerator)
{
    ResetGameRandom();
    ASSERT_EQ(StartWeather(WEATHER_SNOW, 200, 100, 0), 1);
    EXPECT_EQ(weather.type, WEATHER_NONE) << "not before the window thread walks it";
    PollWeather();
    ASSERT_EQ(weather.type, WEATHER_SNOW);
    ASSERT_EQ(weather.count, 200);
    for (i32 i = 0; i < weather.count; i++) {
        const WeatherParticleType& p = weather.particles[i];
        // The z margin of 150 equals one step of falling snow, so the bounds still hold if the
        // poll that creates the particles also moves them.
        EXPECT_LE(std::abs(p.x), 5120 + 150);
        EXPECT_LE(std::abs(p.y), 5120 + 100);
        EXPECT_LE(std::abs(p.z), 10240 + 150);
    }
    EXPECT_EQ(randomSeed, (u32)RANDOM_START_SEED) << "weather never draws from the game's generator";
    StopWeather();
    DrawWeather(&desc);
    EXPECT_EQ(weather.type, WEATHER_NONE);
    EXPECT_EQ(weather.particles, nullptr);
}

TEST_F(WeatherTest, SnowBelowTheFloorFallsAgainFromHigherUp)
{
    ASSERT_EQ(StartWeather(WEATHER_SNOW, 2, 100, 0), 1);
    PollWeather();
    // A step of 150 takes z from -9860 to -10010, below the floor, and 15000 is then added, giving
    // 4990. The x of 4990 drifts past 5000 in the same step and has to wrap too.
    weather.particles[0] = {4990, 0, -9860};
    weather.particles[1] = {0, 0, 0};
    PollWeather();
    EXPECT_EQ(weather.particles[0].z, -10010 + 15000);
    EXPECT_LE(std::abs(weather.particles[0].x), 5000);
    EXPECT_EQ(weather.particles[1].z, -150);
    EXPECT_GE(weather.particles[1].x, 50);
    EXPECT_GE(weather.particles[1].y, 20);
}

TEST_F(WeatherTest, DustDriftsAndWrapsAndComesBackOnTop)
{
    ASSERT_EQ(StartWeather(WEATHER_DUST, 2, 50, 0), 1);
    PollWeather();
    weather.particles[0] = {4900, -4990, 0};
    // Dust falls 100 a step, so -4950 becomes -5050 and is then set to exactly 5000; snow keeps
    // its overshoot instead.
    weather.particles[1] = {0, 0, -4950};
    PollWeather();
    EXPECT_LT(weather.particles[0].x, -4000) << "wrapped from the far side";
    EXPECT_EQ(weather.particles[0].z, -100);
    EXPECT_EQ(weather.particles[1].z, 5000);
}

TEST_F(WeatherTest, SnowAndDustArePlottedInTheDisplaysLayout)
{
    struct {
        u8 type;
        i32 layout555;
        u16 colour;
        // Only the sum is compared: 8 pixels for snow and 12 for dust.
        i32 farPixels, nearPixels;
    } cases[] = {
        {WEATHER_SNOW, 0, 0xFFFF, 2, 6},
        {WEATHER_SNOW, 1, 0x7FFF, 2, 6},
        {WEATHER_DUST, 0, 0xE5A0, 5, 7},
        {WEATHER_DUST, 1, 0x72C0, 5, 7},
    };
    i32 saved = rgb555;
    for (const auto& c : cases) {
        rgb555 = c.layout555;
        ASSERT_EQ(StartWeather(c.type, 2, 0, 0), 1);
        // Polling comes before the particles are placed, because it is the poll that creates the
        // array.
        PollWeather();
        weather.particles[0] = {-3000, 3000, 0}; // beyond the picked point
        weather.particles[1] = {3000, -3000, 0}; // nearer
        std::fill(pixels.begin(), pixels.end(), 0);
        DrawWeather(&desc);
        EXPECT_EQ(PixelsSet(c.colour), c.farPixels + c.nearPixels) << (int)c.type << " 555 " << c.layout555;
    }
    rgb555 = saved;
}

TEST_F(WeatherTest, NothingHappensWithoutWeather)
{
    PollWeather();
    DrawWeather(&desc);
    EXPECT_EQ(PixelsSet(0), 640 * 480);
    ASSERT_EQ(StartWeather(4, 10, 100, 0), 1);
    PollWeather();
    DrawWeather(&desc);
    EXPECT_EQ(PixelsSet(0), 640 * 480) << "type 4 does nothing";
}

TEST_F(WeatherTest, TheGameThreadStartsAndStopsWhileTheWindowThreadDraws)
{
    std::atomic<int> done{0};
    std::thread game([&] {
        for (i32 i = 0; i < 400; i++) {
            if (i % 2)
                StopWeather();
            else
                StartWeather(i % 4 ? WEATHER_DUST : WEATHER_SNOW, 50 + i, 100, 0);
        }
        done = 1;
    });
    while (!done) {
        PollWeather();
        DrawWeather(&desc);
    }
    game.join();
    // A request made after the loop's last draw is still waiting here. The counter ends at 399,
    // which is odd, so that request is a stop.
    PollWeather();
    EXPECT_EQ(weather.type, WEATHER_NONE) << "the last request was a stop";
}

} // namespace
