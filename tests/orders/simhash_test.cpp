// The simulation's hash, which the determinism tests compare frame by
// frame: a change to any part of what every machine must agree on changes
// it; what is only one machine's (names, the interface's order counts, the
// local frame count, wakes) does not.
#include "orders_fixture.h"

#include "ai/ailists.h"
#include "ai/defcon.h"
#include "ai/teams.h"
#include "orders/globaleffects.h"
#include "orders/hack.h"
#include "platform/mem.h"
#include "platform/random.h"
#include "weapons/animfx.h"
#include "weapons/missiles.h"
#include "weapons/particles.h"
#include "world/conditions.h"
#include "world/destroyed.h"
#include "world/mission.h"
#include "world/orderlist.h"

#include <cstring>
#include <functional>
#include <string>

namespace {

enum : u8 { QORN_FACTORY = 79 };
enum : u32 { G_COMPUTER_FACTORY = 0x70 };

// Builds a small game with at least one of the things the cases below alter, so that each change
// acts on something that exists. The tests compare the hash before and after a change and never
// against a fixed number.
struct SimHashTest : OrdersTest {
    MissionEventType* event = nullptr;
    void SetUp() override
    {
        OrdersTest::SetUp();
        Cast();
        SetupComputerGamePlayers("Ann", "Ann", SIDE_HUMAN);
        // Owned by the computer, unlike the cast's G_FACTORY: order counts enter the hash for this
        // one and stay out of it for the other.
        Add(G_COMPUTER_FACTORY, QORN_FACTORY, 2, 20000, 5000);
        ASSERT_EQ(InitAI(0), 1);
        ASSERT_EQ(InitMissilePool(), 1);
        ASSERT_EQ(InitAnimFX(), 1);
        ASSERT_EQ(InitParticles(), 1);
        ASSERT_EQ(InitHacking(), 1);
        if (!missionEventRoot) {
            ASSERT_EQ(InitMissionEvents(), 1);
        }
        event = AddMissionEvent();
        ASSERT_NE(event, nullptr);
        // Given a method other than 0, so that the case which clears it really changes the event.
        event->method = EVENT_SET_FLAG;
        // The cursor starts on the first event, so that moving it back to the root is a change.
        missionEventCursor = missionEventRoot->next;
        // The list needs a real entry behind its head, because one case writes to
        // aiTeamList->next.
        ASSERT_NE(CreateAITeam(), nullptr);
        genPoints = (GenPointType*)AllocMem(sizeof(GenPointType), "test point", __FILE__, __LINE__);
        ASSERT_NE(genPoints, nullptr);
        *genPoints = GenPointType{};
        // The count has to agree with the single zeroed point allocated above, whose next order
        // frame of 0 one case changes to 300.
        genPointCount = 1;
    }
    void TearDown() override
    {
        // The pools and the AI go down in the reverse of the order SetUp made them, then the
        // mission and the units, and the base class last because it was set up first.
        ShutdownHacking();
        FreeParticles();
        FreeAnimFX();
        FreeMissilePool();
        ShutdownAI(0);
        FreeMission();
        FreeUnitList();
        OrdersTest::TearDown();
    }
};

TEST_F(SimHashTest, AChangeToAnyPartOfTheSimulationChangesTheHash)
{
    // The changes are small, often a single field by one, so a field left out of the hash fails
    // under its own label. The lambdas that capture this need the fixture's event or gun.
    const struct {
        const char* part;
        std::function<void()> change;
    } cases[] = {
        {"a unit's place", [] { FindUnitByGuid(G_TANK)->x += 1; }},
        {"a unit's route", [] { FindUnitByGuid(G_TANK)->routeGoalX = 4000; }},
        {"a unit's computer state", [] { FindUnitByGuid(G_ENEMY)->aiThreat = 7; }},
        {"the last unit made", [] { AddUnit(0, O_TANK, 1, 3000, 3000, 1000, 0, 0, 0); }},
        {"a player's money", [] { players[1].resources -= 1; }},
        {"a player's technology", [] { players[2].techProgress += 1; }},
        {"a player's units ordered", [] { players[2].unitsOrdered += 1; }},
        {"a player's alliances", [] { players[1].allies[2] = 1; }},
        {"the random generator", [] { GameRandom(10); }},
        {"the frame", [] { gframecount++; }},
        {"a missile", [this] { CreateMissile(5000, 5000, 2000, FindUnitByGuid(G_TANK), nullptr, &gun); }},
        {"an effect animation", [] { StartAnimFX(0, 5000, 5000, 1000, 0, 0, 0, 100, 100, 0, 0, 1, 1, 0); }},
        {"an effect generator",
         [] { AddAnimFXGenerator(0, 5000, 5000, 1000, 0, 0, 0, 0, 0, 0, 100, 100, 0, 0, 1, 1, 0, 3, 2, 0, 0, 0); }},
        {"a flame", [] { AddParticle(PARTICLE_FLAME, 5000, 5000, 1000, 1, 1, 1, 30); }},
        {"a mission flag", [] { missionFlags[3] = 1; }},
        {"a mission timer", [] { missionTimers[1] = 250; }},
        {"a fired event", [this] { event->method = 0; }},
        {"the event step's place", [] { missionEventCursor = missionEventRoot; }},
        {"a destroyed unit", [] { AddDestroyedUnit(0x99, O_TANK, 1); }},
        {"the ground", [] { level.heights[40] += 8; }},
        {"the AI's defence list", [] { AddUnitToDefenceList(FindUnitByGuid(G_ENEMY)); }},
        {"the AI's free list", [] { RemoveFreeListEntry(FindFreeListEntry(FindUnitByGuid(G_ENEMY))); }},
        {"the AI's alert level", [] { defconFlags[1] = 1; }},
        {"an AI team", [] { aiTeamList->next->task = 3; }},
        {"a new AI team", [] { CreateAITeam(); }},
        {"a generation point", [] { genPoints[0].nextOrderFrame = 300; }},
        {"the computer's order counts", [] { SetOrderCount(FindUnitByGuid(G_COMPUTER_FACTORY)->orderList, 47, 2); }},
        {"a global effect", [] { AddGlobalEffect(1, 2, 3); }},
        {"the effects per player", [] { playerEffectCounts[1][2] = 1; }},
    };
    for (const auto& c : cases) {
        // No change is undone, so the changes pile up from case to case. The hash and its parts
        // are therefore taken anew each time, and the order of the cases matters where one acts on
        // what another altered.
        u64 before = HashSimulation();
        std::vector<u64> parts = HashSimulationParts();
        c.change();
        EXPECT_NE(HashSimulation(), before) << c.part;
        // The list of parts has to notice the change as well, so that a mismatch in the whole hash
        // can be traced to a name.
        EXPECT_NE(NameSimulationDifference(HashSimulationParts(), parts), "") << c.part;
    }
}

TEST_F(SimHashTest, WhatOnlyOneMachineKeepsLeavesTheHashAlone)
{
    // Several of these mirror a case above that does change the hash. The wake is made by the same
    // call as the flame and differs only in its kind, and the order counts differ only in whose
    // factory they belong to.
    const struct {
        const char* part;
        std::function<void()> change;
    } cases[] = {
        {"a player's name", [] { std::strcpy(players[1].name, "Bob"); }},
        {"a player's colour", [] { players[1].colour ^= 0xFFFF; }},
        {"the local player's frames played", [] { players[1].framesPlayed += 5; }},
        {"a person's factory's order counts", [] { SetOrderCount(FindUnitByGuid(G_FACTORY)->orderList, O_TANK, 3); }},
        {"a unit's place on the screen", [] { FindUnitByGuid(G_TANK)->screenBox[0] = 17; }},
        {"a ship's wake", [] { AddParticle(PARTICLE_SHIPWAKE, 5000, 5000, 1000, 1, 1, 1, 30); }},
    };
    for (const auto& c : cases) {
        // Taken again for every case, as these changes also stay in place; a case that did move
        // the hash would then fail alone and not drag the later ones with it.
        u64 before = HashSimulation();
        c.change();
        EXPECT_EQ(HashSimulation(), before) << c.part;
    }
}

TEST_F(SimHashTest, ThePartsThatDifferAreNamed)
{
    std::vector<u64> parts = HashSimulationParts();
    // Equal lists give an empty string, which is what the check for a named difference in the
    // first test relies on.
    EXPECT_EQ(NameSimulationDifference(parts, parts), "");
    // Two separate parts are altered, to show that both are named and that the unchanged ones are
    // left out.
    missionFlags[2] = 1;
    AddDestroyedUnit(0x99, O_TANK, 1);
    // The text holds two names, not three: the flags, timers and events form one part whose own
    // name contains a comma, and the destroyed units are the other.
    EXPECT_EQ(NameSimulationDifference(HashSimulationParts(), parts),
              "mission flags, timers and events, destroyed units");
}

} // namespace
