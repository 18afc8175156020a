// The weather of a level: rain and snow.
#pragma once

void StopWeather();
