#include "weapons/weather.h"

// Stand-in until the weather is built: it never starts.
void StopWeather()
{
}
