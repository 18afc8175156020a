// The hostages that appear beside the embassy and the three transports
// that fly them out.
#include "scripted_fixture.h"

#include "world/hosting.h"
#include "world/mapunits.h"

#include <cstdio>

namespace {

// Two effects are run against twelve named hostages. Effect 15 stores their guids in words 0 to 11
// and the frame on which each appears in words 12 to 23, then shows them one after another. Effect
// 14 keeps the guids of its three transports in words 0 to 2, lands them, waits for hostages in
// their cargo and flies them off. Its result goes into the mission flags: flag 5 for a lost
// transport, flag 6 once all three have got away.
enum : u8 { TRANSPORT = 211, HOSTAGE_TYPE = 25, EMBASSY_TYPE = 43 };
enum : u32 { G_HOSTAGE = 0x100, G_EMBASSY = 0x200 };
enum : i32 { EMBASSY_X = 60000, EMBASSY_Y = 60000 };

struct HostageTest : ScriptedEffectTest {
    void SetUp() override
    {
        ScriptedEffectTest::SetUp();
        for (u32 i = 0; i < 12; i++) {
            char name[16];
            // The names count from 1 with two digits, Hostage01 to Hostage12, while the guids
            // count from 0.
            std::snprintf(name, sizeof(name), "Hostage%02u", i + 1);
            // They stand at x 90000, far from the embassy at 60000, so a hostage that was moved
            // can be told from one that appeared on the spot.
            UnitType* hostage = Named(G_HOSTAGE + i, HOSTAGE_TYPE, name, 90000, 90000 + 1000 * (i32)i);
            hostage->owner = 1;
            // These are the three flags that the effect takes off when a hostage's turn comes.
            hostage->flags |= UNIT_INVULNERABLE | UNIT_AUTOCONTROL | UNIT_HIDDEN;
        }
    }
    static UnitType* Hostage(u32 i) { return U(G_HOSTAGE + i); }
};

TEST_F(HostageTest, HostagesAppearFifteenFramesApartBesideTheEmbassy)
{
    Named(G_EMBASSY, EMBASSY_TYPE, "Embassy", EMBASSY_X, EMBASSY_Y);
    GlobalEffectType* effect = AddGlobalEffect(15);
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->data[11], (i32)(G_HOSTAGE + 11));
    // The last hostage is due 15 * 11 = 165 frames after the start.
    EXPECT_EQ(effect->data[12 + 11], (i32)gframecount + 15 * 11);
    Frames(1);
    EXPECT_EQ(Hostage(0)->flags & (UNIT_INVULNERABLE | UNIT_AUTOCONTROL | UNIT_HIDDEN), 0u);
    EXPECT_NE(Hostage(0)->flags & UNIT_INDISGUISE, 0u);
    EXPECT_NE(Hostage(1)->flags & UNIT_HIDDEN, 0u) << "its frame has not come";
    // With the first frame this makes 165 polls, the last of them one frame short of the twelfth
    // hostage's turn.
    Frames(15 * 11 - 1);
    EXPECT_NE(Hostage(11)->flags & UNIT_HIDDEN, 0u);
    EXPECT_EQ(globalEffectCount, 1);
    Frames(1);
    EXPECT_EQ(globalEffectCount, 0);
    for (u32 i = 0; i < 12; i++) {
        const UnitType* hostage = Hostage(i);
        EXPECT_EQ(hostage->flags & UNIT_HIDDEN, 0u) << i;
        EXPECT_LE(std::abs(hostage->x - EMBASSY_X), 5000) << i;
        EXPECT_LE(std::abs(hostage->y - EMBASSY_Y), 5000) << i;
        EXPECT_NEAR(hostage->z, 1000, 64) << i; // on the ground, which waves here
    }
    EXPECT_GT(Hostage(0)->y, EMBASSY_Y) << "beyond the embassy in y";
}

TEST_F(HostageTest, WithoutAnEmbassyOrAHostageTheOthersAppearWhereTheyStand)
{
    // One hostage is missing and no embassy is placed, so both fallbacks are met in one run.
    DestroyUnit(Hostage(3));
    AddGlobalEffect(15);
    Frames(15 * 12);
    EXPECT_EQ(globalEffectCount, 0);
    EXPECT_EQ(Hostage(0)->x, 90000);
    EXPECT_EQ(Hostage(0)->flags & UNIT_HIDDEN, 0u);
    // Twelve hostages less the destroyed one: the rest log the failed search once each and appear
    // where they are.
    EXPECT_EQ(CountLogged("No spot beside the embassy"), 11);
}

// The rescue ----------------------------------------------------------------

struct RescueTest : HostageTest {
    GlobalEffectType* rescue = nullptr;
    void SetUp() override
    {
        HostageTest::SetUp();
        gframecount = 120; // the first transport's frame
        rescue = AddGlobalEffect(14);
        ASSERT_NE(rescue, nullptr);
    }
    static const i32 (&Spots())[3][2]
    {
        // The spots are tile centres: 35328 is 34 * 1024 + 512.
        static const i32 spots[3][2] = {{35328, 44544}, {40448, 46592}, {43520, 42496}};
        return spots;
    }
    // Gives null before the transport has been made and after it is lost, so callers that run
    // during the flight check it first.
    UnitType* Transport(int i) const { return FindUnitByGuid((u32)rescue->data[i]); }
    // Runs until every transport has landed.
    void UntilLanded()
    {
        for (int frame = 0; frame < 3000; frame++) {
            Frames(1);
            int landed = 0;
            // A transport not made yet adds nothing, so the loop cannot stop before the third has
            // come and landed.
            for (int i = 0; i < 3; i++)
                landed += Transport(i) && (Transport(i)->flags & UNIT_LANDED);
            if (landed == 3)
                return;
        }
        FAIL() << "the transports did not land";
    }
    // Writes the guids straight into the cargo without moving the hostages, which is enough for
    // the effect to count them as aboard.
    void Board(int i, u32 first, int count) const
    {
        for (int k = 0; k < count; k++)
            Transport(i)->cargo[k] = G_HOSTAGE + first + (u32)k;
    }
};

TEST_F(RescueTest, ThreeTransportsComeFortyFramesApartAndLandAtTheirSpots)
{
    EXPECT_EQ(rescue->data[5], (i32)G_HOSTAGE);
    std::vector<i32> made;
    for (int frame = 0; frame < 120; frame++) {
        size_t before = LiveOfType(TRANSPORT).size();
        Frames(1);
        // Frames has already moved the counter past the poll that made the transport, hence the -
        // 1; 120 is the frame the effect started on.
        if (LiveOfType(TRANSPORT).size() > before)
            made.push_back((i32)gframecount - 1 - 120);
    }
    EXPECT_EQ(made, (std::vector<i32>{0, 40, 80}));
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(Transport(i)->owner, 1);
        EXPECT_EQ(Transport(i)->flags & (UNIT_SPECIALVISIBLE | UNIT_AUTOCONTROL),
                  (u32)(UNIT_SPECIALVISIBLE | UNIT_AUTOCONTROL));
    }
    UntilLanded();
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(Transport(i)->x, Spots()[i][0]) << i;
        EXPECT_EQ(Transport(i)->y, Spots()[i][1]) << i;
        EXPECT_NEAR(Transport(i)->z, 1000, 64) << i;
    }
}

TEST_F(RescueTest, ATransportHoversWhileItsSpotIsTaken)
{
    // The blocker stands 300 beside the first spot, not on it, and still keeps the transport up.
    UnitType* blocker = Add(0x300, 2, 1, Spots()[0][0] + 300, Spots()[0][1]);
    // Waiting for the last transport, made 80 frames after the first, gives the first one ample
    // time to have landed if it were going to.
    for (int frame = 0; frame < 3000 && !(Transport(2) && (Transport(2)->flags & UNIT_LANDED)); frame++)
        Frames(1);
    ASSERT_NE(Transport(0), nullptr);
    EXPECT_EQ(Transport(0)->flags & UNIT_LANDED, 0u);
    EXPECT_EQ(Transport(0)->x, Spots()[0][0]);
    // The ground is at about 1000, so the transport stays more than 2000 above it.
    EXPECT_GT(Transport(0)->z, 1000 + 2000) << "it hovers";
    // Once the spot is clear the hovering transport comes down by itself.
    blocker->x = 10000;
    UntilLanded();
}

TEST_F(RescueTest, MoreThanThreeHostagesAboardSendATransportHomeToBeParked)
{
    UntilLanded();
    Board(0, 0, 3);
    Frames(5);
    EXPECT_NE(Transport(0)->flags & UNIT_LANDED, 0u) << "three are not enough";
    // The same three guids are written again and a fourth is added, which is what makes it leave
    // on the next frame.
    Board(0, 0, 4);
    Frames(1);
    EXPECT_EQ(Transport(0)->flags & UNIT_LANDED, 0u);
    // A transport that has got home is not destroyed but put at 0, 0, so x reaching 0 marks the
    // end of its flight.
    for (int frame = 0; frame < 3000 && Transport(0)->x; frame++)
        Frames(1);
    EXPECT_EQ(Transport(0)->x, 0);
    EXPECT_EQ(Transport(0)->y, 0);
    EXPECT_EQ(Transport(0)->z, 36863);
    u32 parked = UNIT_HIDDEN | UNIT_AUTOCONTROL | UNIT_INVULNERABLE;
    EXPECT_EQ(Transport(0)->flags & parked, parked);
    // One transport home is not enough: flag 6 waits for the other two.
    EXPECT_EQ(MissionFlag(6), 0);
    Board(1, 4, 4);
    Board(2, 8, 4);
    for (int frame = 0; frame < 4000 && globalEffectCount; frame++)
        Frames(1);
    EXPECT_EQ(globalEffectCount, 0);
    EXPECT_EQ(MissionFlag(6), 1);
    EXPECT_EQ(MissionFlag(5), 0);
}

TEST_F(RescueTest, ALostTransportSetsItsFlagAndIsNotReplaced)
{
    UntilLanded();
    DestroyUnit(Transport(1));
    Frames(1);
    EXPECT_EQ(MissionFlag(5), 1);
    // 200 frames is five times the gap between two transports, so a replacement would have shown
    // up.
    Frames(200);
    EXPECT_EQ(LiveOfType(TRANSPORT).size(), 2u);
    Board(0, 0, 4);
    Board(2, 4, 4);
    for (int frame = 0; frame < 4000 && globalEffectCount; frame++)
        Frames(1);
    EXPECT_EQ(globalEffectCount, 0) << "ends once no transport is left to fly";
    // The other two get home, but with one lost the effect ends without setting flag 6.
    EXPECT_EQ(MissionFlag(6), 0);
}

} // namespace
