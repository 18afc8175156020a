// The weather of a level: falling snow or blowing dust, point particles
// hung round the view's picked map point and plotted straight into the
// back buffer. Moved and drawn by the window thread alone; a start or stop
// asked for from another thread is carried out by the window thread
// before it next walks the particles.
#pragma once

#include "platform/types.h"

#include <atomic>

enum : u8 { WEATHER_NONE = 0, WEATHER_SNOW = 2, WEATHER_DUST = 3, WEATHER_TYPES = 5 };

struct HostSurfaceDescType;

// Offsets from the picked map point, world units.
struct WeatherParticleType {
    i32 x, y, z;
};

struct WeatherStateType {
    WeatherParticleType* particles;
    i32 count;
    u8 type;
    i32 speed;
    u8 flag;
};

// The weather the window thread walks, and a start or stop not yet
// carried out.
extern WeatherStateType weather;
extern std::atomic<u8> weatherRequested;

// Per run: no weather; 1.
int InitWeather();
// Window thread: the weather and any request are dropped.
void FreeWeather();
// Asks for count particles of the type (2 snow, 3 dust); 0 (logged) when
// they cannot be allocated, and the weather stays as it was.
int StartWeather(int type, int count, int speed, int flag);
// Asks for no weather.
void StopWeather();
// Window thread, once a drawn view: the weather's step.
void PollWeather();
// Window thread: plots the weather into the locked surface it describes.
void DrawWeather(const HostSurfaceDescType* surface);
