// Stand-in bodies until aircraft are built: no aircraft flies, lands,
// escorts, refuels or delivers.
#include "orders/aircraft.h"

void AircraftFuelPoll(UnitType*)
{
}

void PollAutoAction(UnitType*)
{
}

void AircraftOccupy(UnitType*, UnitType*)
{
}

void AircraftPickup(UnitType*)
{
}

void AircraftReturn(UnitType*)
{
}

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
