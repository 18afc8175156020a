/*
 * Checks how game state passes from the game's side to the display's in two steps.
 * SnapshotDisplayState copies the live globals, and PublishDisplayState turns the latest snapshot
 * into what the display reads, so a change to a unit, player or flag shows only after both have
 * run in that order. Speech requests travel the opposite way through the same two calls. Apart
 * from the last test, which snapshots on one thread while publishing on another, the steps run on
 * a single thread.
 */
#include "gameflow_fixture.h"

#include "ai/defcon.h"
#include "game/dispatch.h"
#include "game/gamethread.h"
#include "game/handover.h"
#include "session/speech.h"
#include "world/units.h"
#include "orders/globaleffects.h"
#include "weapons/animfx.h"
#include "weapons/missiles.h"
#include "ui/message.h"
#include "ui/selection.h"
#include "unitinfo/unitinfo.h"

#include <atomic>
#include <thread>

namespace {

// The flags are cleared on the way in and on the way out because defconFlags is global and
// outlives a test. The unit list is freed before the base fixture goes down.
struct HandOverTest : GameFlowTest {
    void SetUp() override
    {
        GameFlowTest::SetUp();
        SetupNetworkPlayers(2, 1);
        ASSERT_EQ(InitUnitList(), 1);
        ClearDefconFlags(); // an earlier game's frames set them
        InitDisplayState();
    }
    void TearDown() override
    {
        ClearDefconFlags();
        FreeUnitList();
        GameFlowTest::TearDown();
    }
    static void ClearDefconFlags()
    {
        for (i32& flag : defconFlags)
            flag = 0;
    }
    UnitType* Add(u32 guid, u8 type, u8 owner = 1) { return AddUnit(guid, type, owner, 0, 0, 0, 0, 0, 0); }
    void HandOver()
    {
        SnapshotDisplayState();
        PublishDisplayState();
    }
};

TEST_F(HandOverTest, TheDisplayHasItsOwnCopies)
{
    EXPECT_EQ(FindDisplayUnit(5), nullptr);
    UnitType* unit = Add(5, 1);
    Add(6, 2);
    unit->x = 1000;
    HandOver();
    ASSERT_EQ(displayUnitCount, 2);
    UnitType* copy = FindDisplayUnit(5);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, unit);
    EXPECT_EQ(copy->x, 1000);
    // The copies do not lead back into the game thread's list.
    EXPECT_EQ(copy->next, nullptr);
    EXPECT_EQ(copy->prev, nullptr);
    unit->x = 2000;
    PublishDisplayState();
    EXPECT_EQ(FindDisplayUnit(5)->x, 1000);
    SnapshotDisplayState();
    EXPECT_EQ(FindDisplayUnit(5)->x, 1000);
    PublishDisplayState();
    EXPECT_EQ(FindDisplayUnit(5)->x, 2000);
    EXPECT_EQ(FindDisplayUnit(7), nullptr);
}

TEST_F(HandOverTest, UnitsBeyondTheRoomAreNotDisplayed)
{
    // Five units more than fit. Units get copies in the order they were added, so guid 100 +
    // MAX_DISPLAY_UNITS - 1 is the last with a copy.
    for (u32 i = 0; i < MAX_DISPLAY_UNITS + 5; i++)
        Add(100 + i, 1);
    HandOver();
    EXPECT_EQ(displayUnitCount, MAX_DISPLAY_UNITS);
    EXPECT_NE(FindDisplayUnit(100 + MAX_DISPLAY_UNITS - 1), nullptr);
    EXPECT_EQ(FindDisplayUnit(100 + MAX_DISPLAY_UNITS), nullptr);
}

TEST_F(HandOverTest, The257thMissileAndEffectAreNotDisplayed)
{
    // Element 0 serves as the list head, which is not copied, leaving one more missile and effect
    // than fit. Node i + 1 gets x = i, the index of its copy. The one loop fills both vectors and
    // so needs the two limits to be equal.
    std::vector<MissileType> missiles(MAX_MISSILES + 2);
    std::vector<AnimFXType> effects(MAX_ANIM_FX + 2);
    for (size_t i = 0; i + 1 < missiles.size(); i++) {
        missiles[i].next = &missiles[i + 1];
        missiles[i + 1].x = (i32)i;
        effects[i].next = &effects[i + 1];
        effects[i + 1].x = (i32)i;
    }
    missileListHead = &missiles[0];
    animFXListHead = &effects[0];
    HandOver();
    EXPECT_EQ(missileDisplayCount, MAX_MISSILES);
    EXPECT_EQ(animFXDisplayCount, MAX_ANIM_FX);
    EXPECT_EQ(missileDisplayCopy[MAX_MISSILES - 1].x, MAX_MISSILES - 1);
    EXPECT_EQ(missileDisplayCopy[0].next, nullptr);
    // The heads point into local vectors and must not outlive them; a null head also has to bring
    // the counts back to 0.
    missileListHead = nullptr;
    animFXListHead = nullptr;
    HandOver();
    EXPECT_EQ(missileDisplayCount, 0);
    EXPECT_EQ(animFXDisplayCount, 0);
}

TEST_F(HandOverTest, GlobalEffectsAreCopiedInListOrder)
{
    GlobalEffectType head = {}, first = {}, second = {};
    // A ring whose head carries no effect: the walk from head.next back to head meets first, then
    // second, hence kind 9 at index 1.
    head.next = &first, first.next = &second, second.next = &head;
    first.kind = 3, second.kind = 9;
    globalEffectList = &head;
    HandOver();
    ASSERT_EQ(displayGlobalEffectCount, 2);
    EXPECT_EQ(displayGlobalEffects[1].kind, 9);
    globalEffectList = nullptr;
}

TEST_F(HandOverTest, DeckUnitsBecomePointersToTheirCopies)
{
    Add(1, 183, 0);
    UnitType* onBridge = Add(2, 3);
    // The guid becomes a pointer among the copies. Guid 99 belongs to no unit, so that copy gets
    // null and one log line, while unit 1, whose deckGuid is left alone, gets null without one.
    onBridge->deckGuid = 1;
    UnitType* stranded = Add(3, 3);
    stranded->deckGuid = 99;
    unitInfo[UTYPE_HETANKB].name = "Marine";
    HandOver();
    EXPECT_EQ(FindDisplayUnit(2)->deckUnit, FindDisplayUnit(1));
    EXPECT_EQ(FindDisplayUnit(3)->deckUnit, nullptr);
    EXPECT_EQ(FindDisplayUnit(1)->deckUnit, nullptr);
    EXPECT_EQ(CountLogged("Couldn't find bridge unit for 'Marine'\n"), 1);
}

TEST_F(HandOverTest, MinimapListsAndSelection)
{
    for (u32 i = 0; i < 40; i++)
        Add(1000 + i, i % 2 ? 9 : 55);
    Add(2000, 9)->hitPoints = 0;
    Add(2001, 44);
    Add(2002, 89);
    Add(2003, 12);
    Add(2004, 91);
    Add(2005, 91)->selected = 1; // the game thread's byte, kept with no selection
    HandOver();
    EXPECT_EQ(radarUnitCount, MAX_RADAR_UNITS);
    EXPECT_EQ(radarUnits[0], FindDisplayUnit(1000));
    EXPECT_EQ(radarStationCount, 2);
    ASSERT_EQ(markedUnitCount, 1);
    EXPECT_EQ(markedUnits[0], FindDisplayUnit(2005));

    // With a selection present, the publish sets the copies' selected bytes from selectedUnits by
    // guid and rebuilds the marked list, so 2003 replaces 2005 without a new snapshot.
    numSelectedUnits = 1;
    selectedUnits[0] = 2003;
    PublishDisplayState();
    EXPECT_EQ(FindDisplayUnit(2003)->selected, 1);
    EXPECT_EQ(FindDisplayUnit(2005)->selected, 0);
    ASSERT_EQ(markedUnitCount, 1);
    EXPECT_EQ(markedUnits[0], FindDisplayUnit(2003));
}

TEST_F(HandOverTest, EventBitsAccumulateUntilTaken)
{
    // Each snapshot takes the live bits, leaving 0, and joins them to those not yet published: 1
    // and then 2 arrive as 3. A publish hands them over once, so the next gives 0.
    viewEvents = 1;
    sidebarEvents = 4;
    SnapshotDisplayState();
    viewEvents = 2;
    SnapshotDisplayState();
    EXPECT_EQ(viewEvents, 0u);
    PublishDisplayState();
    EXPECT_EQ(displayViewEvents, 3u);
    EXPECT_EQ(displaySidebarEvents, 4u);
    PublishDisplayState();
    EXPECT_EQ(displayViewEvents, 0u);
}

static void QueueChat(u8 sender, const char* text)
{
    // Byte 0 is the sender and the text follows, so a text may have at most CHAT_LINE_SIZE - 2
    // characters before its terminator.
    u8 line[CHAT_LINE_SIZE] = {sender};
    std::strcpy((char*)line + 1, text);
    PushChatLine(&pendingChat, line, "test");
}

TEST_F(HandOverTest, AChatLineIsShownExactlyOnce)
{
    QueueChat(2, "Bridge is clear");
    SnapshotDisplayState();
    EXPECT_EQ(pendingChat.count, 0);
    PublishDisplayState();
    EXPECT_STREQ(messageText, "Bob :\nBridge is clear");
    messageText[0] = 0;
    PublishDisplayState();
    HandOver();
    EXPECT_STREQ(messageText, "");
}

TEST_F(HandOverTest, TwoLinesOfOneFrameAreBothShownInOrderAndAsData)
{
    QueueChat(2, "100% sure");
    // These conversion specifiers would be acted on if a chat line were passed as a printf format.
    QueueChat(1, "%s%n%s");
    HandOver();
    EXPECT_STREQ(messageText, "Bob :\n100% sure");
    std::vector<std::string> shown;
    // Over the hold period displayChat has a sender in just one hand-over, the one in which the
    // waiting line gets its turn.
    for (int frame = 1; frame <= CHAT_LINE_HOLD_FRAMES; frame++) {
        gframecount = frame;
        HandOver();
        if (displayChat[0])
            shown.push_back((const char*)displayChat + 1);
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"%s%n%s"})) << "the second waits for the first to be read";
    EXPECT_EQ(std::string(messageText).substr(std::string(messageText).find('\n')), "\n%s%n%s");
    gframecount = 0;
}

TEST_F(HandOverTest, SpeechRequestsReachTheGameThread)
{
    // A request moves from speechRequests to speechHandOver at the publish and on to speechPending
    // at the snapshot. -1 marks an empty slot, and each step empties the slot it took from.
    speechRequests[1] = 42;
    PublishDisplayState();
    EXPECT_EQ(speechRequests[1], -1);
    EXPECT_EQ(speechHandOver[1], 42);
    SnapshotDisplayState();
    EXPECT_EQ(speechPending[1], 42);
    EXPECT_EQ(speechHandOver[1], -1);
    EXPECT_EQ(speechPending[0], -1);
}

TEST_F(HandOverTest, PlayersAndDefconFlagsReachTheDisplayAtTheHandOver)
{
    EXPECT_EQ(DisplayLocalPlayer(), &displayPlayers[localPlayer]);
    localPlayerRecord->resources = 700;
    localPlayerRecord->allies[2] = 1;
    defconFlags[3] = 1;
    PublishDisplayState();
    EXPECT_NE(DisplayLocalPlayer()->resources, 700) << "not before the game frame's snapshot";
    EXPECT_EQ(displayDefconFlags[3], 0);
    HandOver();
    EXPECT_EQ(DisplayLocalPlayer()->resources, 700);
    EXPECT_EQ(DisplayLocalPlayer()->allies[2], 1);
    EXPECT_EQ(displayDefconFlags[3], 1);
    localPlayerRecord->resources = 800;
    PublishDisplayState();
    EXPECT_EQ(DisplayLocalPlayer()->resources, 700) << "the copy holds until the next snapshot";
    PlayerType* local = localPlayerRecord;
    localPlayerRecord = nullptr;
    EXPECT_EQ(DisplayLocalPlayer(), nullptr);
    localPlayerRecord = local;
}

TEST_F(HandOverTest, EveryPublishSeesOneWholeSnapshot)
{
    std::vector<UnitType*> units;
    for (u32 i = 0; i < 200; i++)
        units.push_back(Add(i + 1, 1));
    std::atomic<int> done = 0;
    std::thread game([&] {
        for (i32 frame = 1; frame <= 400; frame++) {
            // One frame number goes into the units, the resources and the position of the single
            // set flag, so a publish that mixed two snapshots would show numbers that disagree.
            for (UnitType* unit : units)
                unit->x = frame;
            localPlayerRecord->resources = frame;
            for (i32 level = 0; level < DEFCON_LEVELS; level++)
                defconFlags[level] = level == frame % DEFCON_LEVELS;
            SnapshotDisplayState();
        }
        done = 1;
    });
    int torn = 0;
    while (!done) {
        PublishDisplayState();
        for (i32 i = 1; i < displayUnitCount; i++)
            torn += displayUnits[i].x != displayUnits[0].x;
        i32 frame = DisplayLocalPlayer()->resources;
        if (displayUnitCount && frame)
            torn += displayUnits[0].x != frame || !displayDefconFlags[frame % DEFCON_LEVELS];
    }
    game.join();
    EXPECT_EQ(torn, 0);
    // The loop can end after the last snapshot but before it is published, so one more publish is
    // needed to see frame 400.
    PublishDisplayState();
    EXPECT_EQ(displayUnits[199].x, 400);
}

} // namespace
