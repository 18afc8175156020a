#include "orders/setpieces.h"

#include "orders/setpieces_blasts.h"
#include "orders/setpieces_gates.h"
#include "orders/setpieces_rising.h"
#include "orders/setpieces_trains.h"

const SetPieceKindType setPieceKinds[SET_PIECE_KINDS] = {
    {FillSetPieceStandIn, StepSetPieceStandIn}, // 11: walker runs
    {FillSetPieceStandIn, StepSetPieceStandIn}, // 12: walkers out of scenery
    {FillSetPieceStandIn, StepSetPieceStandIn}, // 13: a launch
    {FillSetPieceStandIn, StepSetPieceStandIn}, // 14: hostage rescue
    {FillSetPieceStandIn, StepSetPieceStandIn}, // 15: hostages appear
    {FillSetPieceStandIn, StepSetPieceStandIn}, // 16: two units transform
    {FillUnitBlast, StepUnitBlast},             // 17: a blast at a unit
    {FillLongTrain, StepTrain},                 // 18: a train of five cars
    {FillShortTrain, StepTrain},                // 19: a train of two cars
    {FillGate, StepGate},                       // 20: a gate
    {FillGate, StepGate},                       // 21: a gate
    {FillGate, StepGate},                       // 22: a gate
    {FillGate, StepGate},                       // 23: a gate
    {FillGate, StepGate},                       // 24: a gate
    {FillGate, StepGate},                       // 25: a gate
    {FillGate, StepGate},                       // 26: a gate
    {FillSetPieceStandIn, StepSetPieceStandIn}, // 27: a convoy
    {FillPointBlast, StepPointBlast},           // 28: a blast at a point
    {FillSetPieceStandIn, StepSetPieceStandIn}, // 29: a unit destroyed
    {FillRising, StepRising},                   // 30: a rising
};
