#include "orders/setpieces.h"

const SetPieceKindType setPieceKinds[SET_PIECE_KINDS] = {
    {FillSetPieceStandIn, StepSetPieceStandIn}, // 11: walker runs
    {FillSetPieceStandIn, StepSetPieceStandIn}, // 12: walkers out of scenery
    {FillSetPieceStandIn, StepSetPieceStandIn}, // 13: a launch
    {FillSetPieceStandIn, StepSetPieceStandIn}, // 14: hostage rescue
    {FillSetPieceStandIn, StepSetPieceStandIn}, // 15: hostages appear
    {FillSetPieceStandIn, StepSetPieceStandIn}, // 16: two units transform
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
    {FillSetPieceStandIn, StepSetPieceStandIn}, // 27: a convoy
    {FillSetPieceStandIn, StepSetPieceStandIn}, // 28: a blast at a point
    {FillSetPieceStandIn, StepSetPieceStandIn}, // 29: a unit destroyed
    {FillSetPieceStandIn, StepSetPieceStandIn}, // 30: a rising
};
