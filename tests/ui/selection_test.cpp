/*
 * Checks how the selection and the numbered unit groups answer keys, saving and changes in the
 * units on display. Most tests place units with Show, press keys through UpdateKeyState, run
 * PollSelectionKeys and compare the ids that Selection or Group returns. Units pushed one by one
 * come back newest first, so the expected lists run backwards. The key state, the unit list and
 * the view events are globals, and a poll acts on whatever state the steps before it left there.
 */
#include "fixture.h"

#include "session/savefile.h"
#include "game/savesections.h"
#include "ui/selectkeys.h"

namespace {

using SelectionTest = InterfaceTest;

// Sends the key down and no release; a test that needs the same key as a fresh press sends the
// KEYUP itself.
void Press(u32 key)
{
    UpdateKeyState(HMSG_KEYDOWN, key, 0);
}

// The selection keys of the key table in their order, as the input poll runs them.
int PollSelectionKeys()
{
    // A 0 from the cycling keys ends the poll at once, so presses of the later keys stay unhandled
    // until the next one.
    if (!PollCyclingKeys())
        return 0;
    PollSameTypeKey();
    PollGroupKeys();
    return 1;
}

TEST_F(SelectionTest, StoringAnEmptySelectionEmptiesTheGroupAndRecallingItChangesNothing)
{
    Show(1, TANK, 1, 10, 10, 40, 40);
    // The group gets a member first, so finding it empty proves that the store replaced it. Key 3
    // stands for group 2.
    AppendToUnitGroup(2, 1);
    keyState[VKEY_CONTROL] = KEY_HELD;
    Press('3');
    PollSelectionKeys();
    EXPECT_TRUE(Group(2).empty());
    keyState[VKEY_CONTROL] = KEY_UP;
    PushSelectedUnit(1);
    PollSelectionKeys();
    EXPECT_EQ(Selection(), std::vector<u32>{1}) << "an empty group leaves the selection alone";
}

TEST_F(SelectionTest, AGroupKeepsTheSelectionsOrderAndItsMembersWhoAreGone)
{
    Show(1, TANK, 1, 10, 10, 40, 40);
    Show(2, TANK, 1, 50, 10, 80, 40);
    Show(3, TANK, 1, 90, 10, 120, 40);
    // Index 2 is the third unit shown, id 3. Recalling the group skips it, yet the group itself
    // still lists it.
    displayUnits[2].inCarrier = 1;
    PushSelectedUnit(1), PushSelectedUnit(2), PushSelectedUnit(3);
    StoreUnitGroup(4);
    EXPECT_EQ(Group(4), (std::vector<u32>{3, 2, 1}));
    SelectUnitGroup(4);
    EXPECT_EQ(Selection(), (std::vector<u32>{2, 1})) << "a carried member is left out of the selection";
    // Recalling looks the ids up among the displayed units and finds none. Only
    // RemoveFromUnitGroup takes an id out of the group, and the rest keep their order.
    displayUnitCount = 0; // every member died
    SelectUnitGroup(4);
    EXPECT_TRUE(Selection().empty());
    EXPECT_EQ(Group(4), (std::vector<u32>{3, 2, 1}));
    RemoveFromUnitGroup(4, 2);
    EXPECT_EQ(Group(4), (std::vector<u32>{3, 1}));
}

TEST_F(SelectionTest, AGroupMemberThatFindsNoMemoryIsLeftOutWithALogLine)
{
    std::vector<void*> blocks;
    // Large blocks use up most of the memory, then blocks of a group entry's size take the gaps,
    // until not even one entry can be had.
    while (void* block = AllocMem(4096, "filler", "test", __LINE__))
        blocks.push_back(block);
    while (void* block = AllocMem(sizeof(SelectedUnitType), "filler", "test", __LINE__))
        blocks.push_back(block);
    PushSelectedUnit(7);
    StoreUnitGroup(0);
    EXPECT_TRUE(Group(0).empty());
    EXPECT_NE(Log().find("AppendToUnitGroup: Out of memory, unit 0x7 left out of group 0"), std::string::npos);
    // The checks above do not leave the test when they fail, so the memory is always given back.
    for (void* block : blocks)
        FreeMem(block);
}

TEST_F(SelectionTest, GroupsSurviveTheSaveSection)
{
    PushSelectedUnit(0x40000001), PushSelectedUnit(0x40000002);
    StoreUnitGroup(0);
    ClearSelection();
    PushSelectedUnit(0x40000005);
    StoreUnitGroup(8);
    SaveWriterType file;
    Save_Groups(&file);
    // Emptied before loading, so the groups found afterwards can only come from the saved bytes.
    FreeUnitGroups();
    SaveReaderType reader = SaveReaderOf(file.bytes.data(), (u32)file.bytes.size());
    SaveSectionType section;
    ASSERT_EQ(ReadSaveSection(&reader, &section), 1);
    EXPECT_EQ(section.id, (u32)SECTION_GROUPS);
    ASSERT_EQ(Load_Groups(&section.body, section.version), 1);
    EXPECT_EQ(Group(0), (std::vector<u32>{0x40000002, 0x40000001}));
    EXPECT_EQ(Group(8), (std::vector<u32>{0x40000005}));
}

TEST_F(SelectionTest, ANewDisplayStateDropsTheDeadOnlyWhenTheUnitSetChanged)
{
    Show(1, TANK, 1, 10, 10, 40, 40).selected = 1;
    UnitType& dead = Show(2, TANK, 1, 50, 10, 80, 40);
    dead.selected = 1;
    Show(3, ENEMY_TANK, 2, 90, 10, 120, 40).selected = 1;
    PushSelectedUnit(1), PushSelectedUnit(2);
    // Unit 2 dies while selected. Unit 3 carries the selected mark too but belongs to player 2, so
    // the rebuilt list must drop both.
    dead.hitPoints = 0;
    displayViewEvents = 0;
    ProcessNewDisplayState();
    EXPECT_EQ(numSelectedUnits, 2) << "without the mark the list stands";
    displayViewEvents = VIEWEVENT_UNITSCHANGED;
    ProcessNewDisplayState();
    EXPECT_EQ(Selection(), std::vector<u32>{1}) << "in display order, own and alive only";
    displayViewEvents = 0;
}

TEST_F(SelectionTest, CyclingKeysMeetOnlyTheUnitsTheyLookFor)
{
    Show(1, 78, 1, 0, 0, 0, 0); // the machine side's troop factory
    Show(2, TANK, 1, 0, 0, 0, 0);
    Show(3, TROOP_FACTORY, 1, 0, 0, 0, 0);
    Show(4, TANK, 2, 0, 0, 0, 0);
    Show(5, TANK, 1, 0, 0, 0, 0).flags = UNIT_HIDDEN;
    // Cycling steps on before it looks: from index 0, comma meets id 2 first, then 3, passes the
    // enemy and the hidden unit and wraps round to 1. Return meets the one factory twice.
    struct Case {
        const char* what;
        u32 key;
        std::vector<u32> visits;
    } cases[] = {
        {"Return meets the factories but 78", VKEY_RETURN, {3, 3}},
        {"comma goes forwards over own units", VKEY_OEM_COMMA, {2, 3, 1, 2}},
        {"full stop goes backwards", VKEY_OEM_PERIOD, {3, 2, 1, 3}},
    };
    for (const Case& c : cases) {
        cycleIndex = 0;
        std::vector<u32> visits;
        for (size_t i = 0; i < c.visits.size(); i++) {
            Press(c.key);
            PollSelectionKeys();
            UpdateKeyState(HMSG_KEYUP, c.key, 0);
            visits.push_back(numSelectedUnits == 1 ? selectedUnits[0] : 0);
        }
        EXPECT_EQ(visits, c.visits) << c.what;
    }
    EXPECT_EQ(cameraX, displayUnits[2].x) << "the camera goes to the unit met";
}

TEST_F(SelectionTest, ACyclingKeyWithNothingToMeetEndsTheKeyPoll)
{
    Press('H');
    EXPECT_EQ(PollSelectionKeys(), 1) << "with no units nothing happens";
    // An enemy unit makes the list non-empty with nothing to meet, and this, unlike an empty list,
    // ends the poll.
    Show(1, TANK, 2, 0, 0, 0, 0);
    Press('H');
    Press('U');
    EXPECT_EQ(PollSelectionKeys(), 0);
    EXPECT_EQ(keyState['H'], KEY_HELD);
    EXPECT_EQ(keyState['U'], KEY_PRESSED) << "the later keys wait";
}

TEST_F(SelectionTest, VSelectsTheWholeTypeOnlyFromASingleSelection)
{
    Show(1, TANK, 1, 0, 0, 0, 0);
    Show(2, TANK, 1, 0, 0, 0, 0);
    Show(3, TROOPER, 1, 0, 0, 0, 0);
    Show(4, TANK, 2, 0, 0, 0, 0);
    PushSelectedUnit(1), PushSelectedUnit(3);
    Press('V');
    PollSelectionKeys();
    EXPECT_EQ(Selection(), (std::vector<u32>{3, 1})) << "two selected: nothing";
    ClearSelection();
    PushSelectedUnit(1);
    Press('V');
    PollSelectionKeys();
    EXPECT_EQ(Selection(), (std::vector<u32>{2, 1}));
}

TEST_F(SelectionTest, USelectsOwnLiveUnitsOnScreenButNoBuildings)
{
    Show(1, TANK, 1, 100, 100, 130, 130);
    Show(2, TANK, 1, 600, 100, 630, 130); // right of the view
    Show(3, TROOP_FACTORY, 1, 200, 100, 260, 160);
    Show(4, TANK, 2, 300, 100, 330, 130);
    Show(5, TANK, 1, 480, 470, 500, 490); // its top-left corner is inside
    // Unit 6 lies well inside the view, so only its flag can keep it out.
    Show(6, TANK, 1, 140, 100, 170, 130).flags = UNIT_AUTOCONTROL;
    Press('U');
    PollSelectionKeys();
    EXPECT_EQ(Selection(), (std::vector<u32>{5, 1}));
}

} // namespace
