#include "weapons/weather.h"

// Stand-in until the weather is built: it never starts.
void StopWeather()
{
}

// Stand-in until the weather is built: no particle is made.
void StartWeather(int type, int count, int speed, int flag)
{
    (void)type, (void)count, (void)speed, (void)flag;
}

// Stand-ins until the weather is built: there is none to draw.
int InitWeather()
{
    return 1;
}

void FreeWeather()
{
}

void PollWeather()
{
}

void DrawWeather(const HostSurfaceDescType* surface)
{
    (void)surface;
}
