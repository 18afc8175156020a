#include "orders/scripted.h"

#include "orders/scripted_blasts.h"
#include "orders/scripted_common.h"
#include "orders/scripted_convoy.h"
#include "orders/scripted_gates.h"
#include "orders/scripted_hostages.h"
#include "orders/scripted_rising.h"
#include "orders/scripted_trains.h"
#include "orders/scripted_units.h"
#include "orders/scripted_walkers.h"

const ScriptedKindType scriptedKinds[SCRIPTED_KINDS] = {
    {FillWalkerRuns, StepWalkerRuns},           // 11: walker runs
    {FillEmergingWalkers, StepEmergingWalkers}, // 12: walkers out of scenery
    {FillScriptedUnits, StepLaunch},            // 13: a launch
    {FillHostageRescue, StepHostageRescue},     // 14: hostage rescue
    {FillHostagesAppear, StepHostagesAppear},   // 15: hostages appear
    {FillScriptedUnits, StepTransformingPair},  // 16: two units transform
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
    {FillConvoy, StepConvoy},                   // 27: a convoy
    {FillPointBlast, StepPointBlast},           // 28: a blast at a point
    {FillScriptedUnits, StepUnitDestroyed},     // 29: a unit destroyed
    {FillRising, StepRising},                   // 30: a rising
};
