#include "orders/setpieces.h"

#include "orders/setpieces_common.h"
#include "orders/setpieces_convoy.h"
#include "orders/setpieces_hostages.h"
#include "orders/setpieces_units.h"
#include "orders/setpieces_walkers.h"

const SetPieceKindType setPieceKinds[SET_PIECE_KINDS] = {
    {FillWalkerRuns, StepWalkerRuns},           // 11: walker runs
    {FillEmergingWalkers, StepEmergingWalkers}, // 12: walkers out of scenery
    {FillSetPieceUnits, StepLaunch},            // 13: a launch
    {FillHostageRescue, StepHostageRescue},     // 14: hostage rescue
    {FillHostagesAppear, StepHostagesAppear},   // 15: hostages appear
    {FillSetPieceUnits, StepTransformingPair},  // 16: two units transform
    {FillSetPieceStandIn, StepSetPieceStandIn}, // 17: a blast at a unit
    {FillSetPieceStandIn, StepSetPieceStandIn}, // 18: a train of five cars
    {FillSetPieceStandIn, StepSetPieceStandIn}, // 19: a train of two cars
    {FillSetPieceStandIn, StepSetPieceStandIn}, // 20: a gate
    {FillSetPieceStandIn, StepSetPieceStandIn}, // 21: a gate
    {FillSetPieceStandIn, StepSetPieceStandIn}, // 22: a gate
    {FillSetPieceStandIn, StepSetPieceStandIn}, // 23: a gate
    {FillSetPieceStandIn, StepSetPieceStandIn}, // 24: a gate
    {FillSetPieceStandIn, StepSetPieceStandIn}, // 25: a gate
    {FillSetPieceStandIn, StepSetPieceStandIn}, // 26: a gate
    {FillConvoy, StepConvoy},                   // 27: a convoy
    {FillSetPieceStandIn, StepSetPieceStandIn}, // 28: a blast at a point
    {FillSetPieceUnits, StepUnitDestroyed},     // 29: a unit destroyed
    {FillSetPieceStandIn, StepSetPieceStandIn}, // 30: a rising
};
