// Harbours and the dummies of the ships they build, standing at their
// berths: a harbour's end takes its dummy with it, and a dummy's end frees
// its harbour's order.
#pragma once

struct UnitType;

// A harbour's end: the dummy of the ship it was building, standing at its
// berth, goes with it.
void DestroyDummyAtUnit(UnitType* harbour);
// A ship's or its dummy's end frees the order of the harbour it stands at.
void ReleaseHarbourOrder(UnitType* ship);
