// Stand-ins until aircraft are built: no aircraft flies, lands or escorts.
#include "orders/aircraft.h"

i32 StartAirMove(u8, UnitType*, i32, i32)
{
    return 0;
}

i32 MoveAircraftStep(UnitType*)
{
    return 1;
}

void AircraftLandPoll(UnitType*)
{
}

void AircraftProtect(UnitType*, UnitType*, i32)
{
}
