// Stand-in bodies for the movement and per-order steps, until the movement
// module is built: no unit moves or turns, and no order is carried out.
#include "orders/actions.h"
#include "orders/movement.h"
#include "orders/orderpolls.h"

// Answers each movement and order call with a fixed result and changes no unit. The steps report
// 1, which for MoveUnitStep means that no route is left, so a caller waiting for the end of a move
// or turn goes on at once. Some of these functions have full definitions in the movement and leave
// sources, and linking both sets into one program gives duplicate definitions.
i32 MoveUnitStep(UnitType*)
{
    return 1;
}

i32 TurnUnitToPoint(UnitType*, i32, i32, i32)
{
    return 1;
}

i32 IsUnitFacingPoint(UnitType*, i32, i32, i32)
{
    return 1;
}

i32 CrushTroop(UnitType*, UnitType*)
{
    return 0;
}

void PollAction_Build(UnitType*, i32)
{
}
void PollAction_LayMine(UnitType*, i32)
{
}
void PollAction_Move(UnitType*, i32)
{
}
void PollAction_Occupy(UnitType*, i32)
{
}
void PollAction_Leave(UnitType*, i32)
{
}
void PollAction_Patrol(UnitType*, i32)
{
}
void PollAction_Pickup(UnitType*, i32)
{
}
void PollAction_PlaceBomb(UnitType*, i32)
{
}
void PollAction_Protect(UnitType*, i32)
{
}
void PollAction_Repair(UnitType*, i32)
{
}
void PollAction_Return(UnitType*, i32)
{
}
void PollAction_Hack(UnitType*, i32)
{
}
void PollAction_ClearMine(UnitType*, i32)
{
}
void PollAction_InterceptMissile(UnitType*, i32)
{
}
void PollAction_Capture(UnitType*, i32)
{
}
void PollAction_Sell(UnitType*, i32)
{
}
void PollAction_Cancel(UnitType*, i32)
{
}

void PushUnitAction(UnitType*)
{
}

UnitType* ClearSavedUnitAction(UnitType* unit)
{
    // Hands back the pointer it was given, so a caller can go on using the result.
    return unit;
}

void InitLeave(UnitType*)
{
}
void PlayOrderAcknowledge(UnitType*)
{
}
void PlaySelectAcknowledge(UnitType*)
{
}
