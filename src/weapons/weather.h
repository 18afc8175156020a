// The weather of a level: rain and snow.
#pragma once

void StopWeather();
// Scatters count particles of the weather type (2 snow) at the speed.
void StartWeather(int type, int count, int speed, int flag);

struct HostSurfaceDescType;

// Per run: the weather state; 1 when made.
int InitWeather();
void FreeWeather();
// Advances the weather one step.
void PollWeather();
// Draws the weather into the locked surface it describes.
void DrawWeather(const HostSurfaceDescType* surface);
