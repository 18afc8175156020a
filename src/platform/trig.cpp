#include "platform/trig.h"

#include <cmath>

// Stand-in until the game's own trigonometry lands: the C library's.
double TrigSine(double x)
{
    return std::sin(x);
}

double TrigCosine(double x)
{
    return std::cos(x);
}

double TrigAtan2(double y, double x)
{
    return std::atan2(y, x);
}

double TrigAcos(double x)
{
    return std::acos(x);
}
