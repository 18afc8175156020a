// The computer player's modules under PollAI: building, ground defence,
// hacking and ordering, each switched by its module switch.
#pragma once

#include "platform/types.h"

struct PlayerType;
struct UnitType;

enum : i32 {
    BASE_BUILDING_KINDS = 6,
    ORDER_FACTORY_KINDS = 4,
    ORDER_AGAIN_FRAMES = 1200, // after a generation point's order went out
    ORDER_RETRY_FRAMES = 400,  // after one that could not be placed
};

// Per kind the human side's and the machine side's type of the factories
// that take orders by a type's order category (troop factory, pad,
// advanced pad, harbour for categories 1 to 4).
extern const u8 orderFactoryTypes[ORDER_FACTORY_KINDS][2];
// Frames until the generation points' ordering looks again.
extern i32 orderCountdown;

// Each initialiser gives 1 when set up; the shutdowns have nothing to free.
int InitAIBuilding();
int InitAIOrdering();
int InitAIGroundDefence();
int InitAIHacking();
void ShutdownAIBuilding();
void ShutdownAIGroundDefence();
void ShutdownAIHacking();
void ShutdownAIOrdering();

// The computer orders nothing on the human side's bridge mission before its
// bridge variant is chosen.
int IsAIOrderingHeldOff();

void PollAIGroundDefence();
void PollAIBuilding(PlayerType* player);
void PollGenPointOrdering();
void PollAIHacking();

// A unit type for the computer to order toward the firepower need, within
// its resources, of the class (0 ground, 1 sea, 2 air) and side; -1 for none.
i32 ChooseUnitToOrder(i32 need, i32 resources, i32 orderClass, i32 side);
// The computer orders a unit of the type at its factory nearest (x, y), or
// at the generation point's factory of the type's kind (its GUIDs by kind);
// 1 when the order went out.
i32 OrderAIUnit(i32 type, i32 x, i32 y);
i32 GenPointOrderUnit(i32 type, i32 x, i32 y, const u32* factories);

// The building module's counts of a computer player's base buildings and
// engineers: a unit come into play, a unit destroyed, a build finished.
i32 AIBuildingNewUnit(UnitType* unit);
i32 AIBuildingUnitDestroyedPoll(UnitType* unit);
i32 ClearAIBuildPending(UnitType* builder);

// The ground defence module's sums of ground firepower round a building:
// the threat of the units no computer player commands, their defence, and
// the computer's defence (which counts each defender once more).
i32 ThreatAround(const UnitType* building);
i32 NonAIDefenceAround(const UnitType* building);
i32 DefenceAround(const UnitType* building);
// Pulls free units in to defend the building against the need, lets go of
// the surplus, and sends its defenders after its last attacker within the
// range factor (256 = the weapons' own ranges).
void RequireGroundDefence(UnitType* building, i32 need);
void ReleaseDefenders(UnitType* building, i32 surplus);
void CallDefenders(UnitType* building, i32 rangeFactor);
