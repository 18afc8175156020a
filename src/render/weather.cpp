/*
 * Keeps a box of weather particles around the picked map point, moves them and plots them as small
 * pixel shapes. A start or stop fills a request under the mutex, and the next poll or draw takes
 * it over, frees the old particles and scatters the new ones. The particle array has one owner at
 * a time: the request, then the live weather. The type picks the step and the drawing from two
 * tables, where a null entry does nothing.
 */
#include "render/weather.h"

#include "host/display.h"
#include "platform/debug.h"
#include "platform/mem.h"
#include "platform/random.h"
#include "platform/vbk/vbkdisplay.h"
#include "render/engine.h"
#include "render/lscape.h"

#include <mutex>

WeatherStateType weather;
std::atomic<u8> weatherRequested;

// Guarded by weatherMutex; owns its particles until the request is carried out or replaced.
static WeatherStateType requestedWeather;
static std::mutex weatherMutex;

enum : i32 {
    WEATHER_HALF_SIDE = 5000,
    WEATHER_SIDE = 10000,
    SCATTER_SIDE = 10240,
    SNOW_SCATTER_HEIGHT = 20480,
    SNOW_FLOOR = 10000,
    SNOW_RISE = 15000,
    DUST_FLOOR = 5000,
    DUST_TOP = 5000,
};

// Returns a signed number so that callers can subtract half a side and get negative offsets.
static i32 Draw(u32 n)
{
    return (i32)VisualRandom(n);
}

int InitWeather()
{
    FreeWeather();
    return 1;
}

// Clearing the state along with the free keeps a second drop from freeing the same array again.
static void DropState(WeatherStateType* state)
{
    FreeMem(state->particles);
    *state = WeatherStateType{};
}

void FreeWeather()
{
    std::lock_guard<std::mutex> lock(weatherMutex);
    DropState(&weather);
    DropState(&requestedWeather);
    weatherRequested = 0;
}

// Takes over the state's particles. A request not yet carried out is dropped first, so of two
// quick starts just the later one takes effect.
static void Request(const WeatherStateType& state)
{
    std::lock_guard<std::mutex> lock(weatherMutex);
    DropState(&requestedWeather);
    requestedWeather = state;
    weatherRequested = 1;
}

// The array is allocated before the lock is taken and stays unfilled until the request is carried
// out. A count of 0 or less asks for weather without particles, which replaces the current weather
// like a stop.
int StartWeather(int type, int count, int speed, int flag)
{
    if (count < 0)
        count = 0;
    WeatherStateType state = {nullptr, count, (u8)type, speed, (u8)flag};
    if (count) {
        state.particles = (WeatherParticleType*)AllocMem((u32)count * (u32)sizeof(WeatherParticleType),
                                                         "Weather particles", __FILE__, __LINE__);
        if (!state.particles) {
            DebugPrintf("StartWeather: Out of memory for %d particles\n", count);
            return 0;
        }
    }
    Request(state);
    return 1;
}

void StopWeather()
{
    Request(WeatherStateType{});
}

// Offsets may begin slightly outside the 5000 half side; the first step's Wrap brings x and y back
// in.
static void Scatter(WeatherStateType* state)
{
    for (i32 i = 0; i < state->count; i++) {
        WeatherParticleType& p = state->particles[i];
        p.x = Draw(SCATTER_SIDE) - SCATTER_SIDE / 2;
        p.y = Draw(SCATTER_SIDE) - SCATTER_SIDE / 2;
        p.z = state->type == WEATHER_SNOW ? Draw(SNOW_SCATTER_HEIGHT) - SNOW_SCATTER_HEIGHT / 2
                                          : Draw(SCATTER_SIDE) - SCATTER_SIDE / 2;
    }
}

// With the mutex held, on the window thread.
static void CarryOutRequest()
{
    if (!weatherRequested)
        return;
    DropState(&weather);
    weather = requestedWeather;
    // The live weather now owns the array, so the request must forget it, or the next request
    // would free particles still in use.
    requestedWeather = WeatherStateType{};
    weatherRequested = 0;
    Scatter(&weather);
}

// Moves a value by one side at most, which keeps the density even as particles drift: 5200 comes
// back in at -4800.
static i32 Wrap(i32 value)
{
    if (value < -WEATHER_HALF_SIDE)
        return value + WEATHER_SIDE;
    if (value > WEATHER_HALF_SIDE)
        return value - WEATHER_SIDE;
    return value;
}

// At speed 100 a flake falls 150 a step. One reaching -10050 restarts at 4950, so its overshoot is
// kept and flakes do not bunch at one height.
static void MoveSnowfall()
{
    i32 v = weather.speed;
    for (i32 i = 0; i < weather.count; i++) {
        WeatherParticleType& p = weather.particles[i];
        p.z -= v + v / 2;
        p.x = Wrap(p.x + Draw(100) + 50);
        p.y = Wrap(p.y + Draw(80) + 20);
        // Below the picked point's height less the floor, it falls again from higher up.
        if (p.z <= -SNOW_FLOOR) {
            p.x = Draw(WEATHER_SIDE) - WEATHER_HALF_SIDE;
            p.y = Draw(WEATHER_SIDE) - WEATHER_HALF_SIDE;
            p.z += SNOW_RISE;
        }
    }
}

static void MoveDriftingWeather()
{
    i32 v = weather.speed;
    for (i32 i = 0; i < weather.count; i++) {
        WeatherParticleType& p = weather.particles[i];
        p.z -= 2 * v;
        p.x = Wrap(p.x + Draw(250) + 300);
        p.y = Wrap(p.y + Draw(250) + 200);
        if (p.z <= -DUST_FLOOR) {
            p.x = Draw(WEATHER_SIDE) - WEATHER_HALF_SIDE;
            p.y = Draw(WEATHER_SIDE) - WEATHER_HALF_SIDE;
            // Unlike snow, a grain restarts at exactly the top, whatever its overshoot.
            p.z = DUST_TOP;
        }
    }
}

struct FlakeShapeType {
    i8 dx, dy;
    u8 nearOnly; // drawn only for points nearer than the picked point
};

static const FlakeShapeType snowFlake[] = {{0, 0, 0}, {-1, 0, 0}, {1, 0, 1}, {0, -1, 1}, {0, 1, 1}, {1, -1, 1}};
static const FlakeShapeType dustGrain[] = {{0, 0, 0}, {-1, 0, 0},  {1, 0, 0}, {0, -1, 0},
                                           {0, 1, 0}, {-1, -1, 1}, {1, 1, 1}};

template <std::size_t N>
static void PlotWeather(const HostSurfaceDescType* surface, const FlakeShapeType (&shape)[N], u16 colour)
{
    u16* bits = (u16*)surface->surface;
    // The surface's pitch is in bytes, while the pixels are indexed as 16-bit words.
    i32 pitch = surface->pitch / 2;
    for (i32 i = 0; i < weather.count; i++) {
        const WeatherParticleType& p = weather.particles[i];
        i32 sx, sy, depth;
        ProjectPoint((float)(pickedMapPoint.x + p.x), (float)(pickedMapPoint.y + p.y),
                     (float)(pickedMapPoint.height + p.z), viewMatrix, &sx, &sy, &depth);
        // The one-pixel margin leaves room for the shapes' offsets of -1 to 1, so no pixel falls
        // outside the window. A depth of 0 is skipped.
        if (!depth || sx < screenWindow.left + 1 || sx > screenWindow.right - 2 || sy < screenWindow.top + 1 ||
            sy > screenWindow.bottom - 2)
            continue;
        // A snowflake is two pixels when far and six when near; a dust grain is five or seven.
        for (const FlakeShapeType& at : shape)
            if (!at.nearOnly || depth > 0)
                bits[(i64)(sy + at.dy) * pitch + sx + at.dx] = colour;
    }
}

static void DrawSnow(const HostSurfaceDescType* surface)
{
    PlotWeather(surface, snowFlake, rgb555 ? 0x7FFF : 0xFFFF);
}

static void DrawDust(const HostSurfaceDescType* surface)
{
    PlotWeather(surface, dustGrain, rgb555 ? 0x72C0 : 0xE5A0);
}

// Both tables are indexed by weather type, so a new type needs an entry in each and a matching
// WEATHER_TYPES.
static void (*const weatherSteps[WEATHER_TYPES])() = {nullptr, nullptr, MoveSnowfall, MoveDriftingWeather, nullptr};
static void (*const weatherDrawings[WEATHER_TYPES])(const HostSurfaceDescType*) = {nullptr, nullptr, DrawSnow, DrawDust,
                                                                                   nullptr};

// 1 with the mutex held and a request carried out, when there is weather
// to walk; no lock is taken while there is none and none is asked for.
static int TakeWeather(std::unique_lock<std::mutex>* lock)
{
    // Reading the live weather without the lock relies on the window thread being the one that
    // changes it.
    if (!weatherRequested && (!weather.count || weather.type == WEATHER_NONE))
        return 0;
    lock->lock();
    CarryOutRequest();
    // The bound protects the callers' table lookups, since StartWeather stores whatever type it is
    // given. The lock stays held until the caller returns.
    return weather.count && weather.type < WEATHER_TYPES;
}

void PollWeather()
{
    std::unique_lock<std::mutex> lock(weatherMutex, std::defer_lock);
    if (TakeWeather(&lock) && weatherSteps[weather.type])
        weatherSteps[weather.type]();
}

void DrawWeather(const HostSurfaceDescType* surface)
{
    std::unique_lock<std::mutex> lock(weatherMutex, std::defer_lock);
    // TakeWeather comes first, so a pending request is carried out even when there is no surface
    // to draw on.
    if (TakeWeather(&lock) && weatherDrawings[weather.type] && surface && surface->surface)
        weatherDrawings[weather.type](surface);
}
