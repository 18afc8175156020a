// The weather of a level: rain and snow.
#pragma once

void StopWeather();
// Scatters count particles of the weather type (2 snow) at the speed.
void StartWeather(int type, int count, int speed, int flag);
