// The order, build and hack menus: the lists, the labels, the clicks on
// the row and the orders ExecuteAction posts, read from the outbox.
#include "fixture.h"

#include "world/unitaction.h"
#include "world/unitparams.h"
#include "platform/gametext.h"
#include "platform/textstr.h"
#include "ui/message.h"
#include "world/mission.h"
#include "world/orderlist.h"

#include <string>

namespace {

enum : u8 {
    ENGINEER = 30,
    HACKER = 32,
    COMMAND_CENTRE = 43,
};

struct MenusTest : InterfaceTest {
    // The list that factories from ShowFactory point to. All factories of one test share it, and
    // it starts zeroed because each test gets a new fixture object.
    u8 orders[UNIT_ORDER_LIST_SIZE] = {};
    // A copy of the whole unit type table. The tests change names, prices and categories in place,
    // and TearDown copies this back.
    UnitInfoType savedRows[UNIT_TYPE_COUNT];
    void SetUp() override
    {
        InterfaceTest::SetUp();
        std::memcpy(savedRows, unitInfo, sizeof(unitInfo));
        ResetSidebarMenus();
        // Both records are set, the game's and the display's, so the side is the same whichever
        // one is read.
        players[1].hardwareType = displayPlayers[1].hardwareType = SIDE_HUMAN;
        displayPlayers[1].techLevel = 3;
        // Everything is allowed at first; a test takes away the single type or hack it is about.
        std::memset(missionPlayers[1].buildable, 1, sizeof(missionPlayers[1].buildable));
        std::memset(missionPlayers[1].hacks, 1, sizeof(missionPlayers[1].hacks));
        // The right-click test counts its frames from 100.
        framecount = 100;
    }
    void TearDown() override
    {
        missionPlayers[1] = MissionPlayerType{};
        recordMode = RECORD_OFF;
        networkGame = 0;
        numSelectedUnits = 0;
        selectedPassenger = 0;
        framecount = 0;
        ClearMessage();
        std::memcpy(unitInfo, savedRows, sizeof(unitInfo));
        InterfaceTest::TearDown();
    }
    static std::vector<GameMessageType> Outbox()
    {
        // Returns a copy, so a test can go on clicking or clear the outbox and still read what was
        // posted.
        return std::vector<GameMessageType>(gameMessageOutbox, gameMessageOutbox + gameMessageOutboxCount);
    }
    static std::vector<i32> OutboxIds()
    {
        std::vector<i32> ids;
        for (const GameMessageType& message : Outbox())
            ids.push_back(message.id);
        return ids;
    }
    // The one type of the order category.
    static void OnlyOrderable(u8 type, i32 kind)
    {
        // Every row is cleared first, so the menu of this kind holds the one type and button 0 is
        // known to be it.
        for (UnitInfoType& row : unitInfo)
            row.ordercategory = 0;
        unitInfo[type].ordercategory = (u8)kind;
    }
    static std::vector<i32> List(const i32* entries, i32 count) { return std::vector<i32>(entries, entries + count); }
    static void Select(std::vector<u32> guids)
    {
        // Writes the selection directly, the first guid at index 0. Tests rely on this order where
        // the first selected unit matters.
        numSelectedUnits = 0;
        for (u32 guid : guids)
            selectedUnits[numSelectedUnits++] = guid;
    }
    // A factory of the type whose display copy carries the test's order list.
    UnitType& ShowFactory(u32 guid, u8 type)
    {
        UnitType& factory = Show(guid, type, 1, 0, 0, 0, 0);
        // Queue changes made through the menu land in the fixture's list, where GetOrderCount can
        // read them.
        factory.orderList = orders;
        return factory;
    }
    // The factory's order menu opened as the mouse handler opens it.
    void OpenOrderMenu(u32 guid, ActionCode code)
    {
        Select({guid});
        // The order menu opens inside the unit row, so the row must count as open beforehand.
        unitMenuOpen = 1;
        ExecuteAction(guid, (i32)code, 0, 0, 0, 0);
    }
};

TEST_F(MenusTest, TheActionMenuOffersOnlyCodesThatAClickOnItsButtonCarriesOut)
{
    gameText[TEXTSTR_STOP] = "Stop";
    gameText[TEXTSTR_CANCEL] = "Cancel";
    const struct {
        // Bit n of the mask stands for code n. The mask 0x0208001D sets bits 0, 2, 3, 4, 19 and
        // 25; 0, 3 and 19 are given by clicks on the map, which leaves 2, 4 and 25.
        u32 mask;
        std::vector<i32> codes;
    } cases[] = {
        {0x00880909u, {}}, // move, attack, repair, protect, hack and capture: given by clicks on the map
        {0x0088090Fu, {1, 2}},
        {0x0208001Du, {2, 4, 25}},
        {0x0C000004u, {2}},                                                   // bits past the last code are not codes
        {0x03FFFFFFu, {1, 2, 4, 5, 6, 7, 9, 10, 12, 13, 14, 15, 16, 17, 18}}, // full after 15
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mask);
        BuildActionMenu(c.mask);
        EXPECT_EQ(List(actionMenu, actionMenuCount), c.codes);
        // A list that is not full ends in -1. A full one has no end mark, so the index is held at
        // the last entry to keep from reading past the array, and both sides are then false.
        EXPECT_EQ(actionMenu[actionMenuCount < MENU_ENTRIES ? actionMenuCount : MENU_ENTRIES - 1] == -1,
                  actionMenuCount < MENU_ENTRIES);
    }
    BuildActionMenu(0x0200001Du);
    EXPECT_STREQ(MenuItemCaption(0), "Stop");
    // The list is 2, 4, 25, so Cancel sits at index 2, and index 3 is past its end.
    EXPECT_STREQ(MenuItemCaption(2), "Cancel");
    EXPECT_EQ(MenuItemCaption(3), nullptr);
    // Unset again, since the fixture does not restore the game's texts.
    gameText[TEXTSTR_STOP] = gameText[TEXTSTR_CANCEL] = nullptr;
}

TEST_F(MenusTest, OrderLabelsNameThePriceAndTheUnitsOfAnOrderWithinTheirForty)
{
    unitInfo[TROOPER].name = "Trooper";
    unitInfo[TROOPER].cost = 150;
    // A pack of more than one shows its size before the price, while a pack of one shows the price
    // alone.
    unitInfo[TROOPER].numinpack = 5;
    unitInfo[TANK].name = "Dragoon";
    unitInfo[TANK].cost = 900;
    unitInfo[TANK].numinpack = 1;
    unitInfo[TROOPER].ordercategory = unitInfo[TANK].ordercategory = 1;
    // Static, because the table keeps only the pointer, and TearDown restores the row after this
    // function has returned.
    static const char longName[] = "An extraordinarily long unit type name that runs on";
    unitInfo[UTYPE_JEEP].name = longName;
    unitInfo[UTYPE_JEEP].cost = 40;
    unitInfo[UTYPE_JEEP].ordercategory = 1;
    unitInfo[UTYPE_JEEP].numinpack = 1;
    BuildOrderList(MENU_TROOPS);
    ASSERT_GE(orderMenuCount, 3);
    std::vector<std::string> labels;
    // Other rows of the table may have the same category; only the types up to the tank were set
    // up here.
    for (i32 i = 0; i < orderMenuCount; i++)
        if (orderMenuTypes[i] <= TANK)
            labels.push_back(orderLabels[i]);
    // Labels hold 40 characters with the terminator, so the long name is cut at 39 and its price
    // is lost.
    EXPECT_EQ(labels, (std::vector<std::string>{"Trooper (5x: $150)", std::string(longName, 39), "Dragoon ($900)"}));
}

TEST_F(MenusTest, TheOrderListTakesTheLocalSidesAllowedTypesOfTheKindAndLevel)
{
    OnlyOrderable(TANK, MENU_GROUND);
    unitInfo[TROOPER].ordercategory = MENU_GROUND;
    unitInfo[UTYPE_HOTANK].ordercategory = MENU_GROUND;  // needs level 2
    unitInfo[UTYPE_LASCARB].ordercategory = MENU_GROUND; // needs level 3
    unitInfo[ENEMY_TANK].ordercategory = MENU_GROUND;    // the other side's
    unitInfo[UTYPE_COMCENT].ordercategory = MENU_GROUND; // past the orderable types
    unitInfo[UTYPE_MITANKB].ordercategory = MENU_AIR;
    // Each type left out of the list falls to a different rule: the trooper to the mission, others
    // to the level, the side, the kind or the range of orderable types.
    missionPlayers[1].buildable[TROOPER] = 0;
    displayPlayers[1].techLevel = 2;
    BuildOrderList(MENU_GROUND);
    EXPECT_EQ(List(orderMenuTypes, orderMenuCount), (std::vector<i32>{TANK, 4}));
    // At level 1 the type that needs level 2 drops out as well, and only the tank stays.
    displayPlayers[1].techLevel = 1;
    BuildOrderList(MENU_GROUND);
    EXPECT_EQ(List(orderMenuTypes, orderMenuCount), (std::vector<i32>{TANK}));
}

TEST_F(MenusTest, TheHackListDependsOnTheTargetAndTheMissionsAllowedHacks)
{
    gameText[TEXTSTR_HACK_MONEY] = "Money";
    Show(1, HACKER, 1, 0, 0, 0, 0);
    UnitType& neutral = Show(2, UTYPE_COMCENT, 0, 0, 0, 0, 0);
    UnitType& own = Show(3, COMMAND_CENTRE, 1, 0, 0, 0, 0);
    UnitType& enemy = Show(4, COMMAND_CENTRE, 2, 0, 0, 0, 0);
    own.formerOwner = 1;
    enemy.formerOwner = 2;
    // A neutral centre offers only hack 0. The enemy's offers 8 and 1, and hack 2 joins them only
    // in a network game.
    const struct {
        const UnitType* target;
        i32 network;
        std::vector<i32> hacks;
    } cases[] = {
        {&neutral, 0, {0}},
        {&own, 0, {3, 9, 10, 11, 12, 13, 14, 6}},
        {&enemy, 0, {8, 1}},
        {&enemy, 1, {8, 1, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target->guid);
        networkGame = c.network;
        // The hacker was shown first, so it is entry 0 of the display units.
        BuildHackMenu(&displayUnits[0], c.target);
        EXPECT_EQ(List(hackMenu, hackMenuCount), c.hacks);
        // The target is kept by its guid, not by its place in the display list.
        EXPECT_EQ(hackTarget, c.target->guid);
    }
    BuildHackMenu(&displayUnits[0], &neutral);
    EXPECT_STREQ(hackLabels[0], "Money");
    // A hacker sent at a centre whose hacks the mission forbids opens no row.
    missionPlayers[1].hacks[0] = 0;
    ExecuteAction(1, (i32)ActionCode::ACTION_HACK, 0, 0, 0, 0);
    EXPECT_EQ(unitMenuOpen, 0);
    gameText[TEXTSTR_HACK_MONEY] = nullptr;
}

TEST_F(MenusTest, EachCodePostsItsOrderWithItsWordsAndZeroForTheRest)
{
    UnitType& carrier = Show(1, TANK, 1, 0, 0, 0, 0);
    // Two slots with gaps around them: an evacuation must skip the empty ones and post one leave
    // order for each passenger, and none for the carrier itself.
    carrier.cargo[1] = 0x21, carrier.cargo[4] = 0x24;
    // This unit covers 200 to 220 on the screen. The pointer at 210, 210 is on it, which makes it
    // the target of the orders that need one.
    Show(2, ENEMY_TANK, 2, 200, 200, 220, 220);
    const struct {
        ActionCode code;
        std::vector<GameMessageType> posted;
    } cases[] = {
        {ActionCode::ACTION_MOVE, {{KRMSG_MOVE, {1, 700, 800, 0xFFFFFFFF}}}},
        {ActionCode::ACTION_MOVESLOW, {{KRMSG_MOVEQ, {1, 700, 800, 0}}}},
        {ActionCode::ACTION_STOP, {{KRMSG_STOP, {1, 0, 0, 0}}}},
        {ActionCode::ACTION_ATTACK, {{KRMSG_ATTACK, {1, 2, 1, 1}}}},
        {ActionCode::ACTION_REPAIR, {{KRMSG_REPAIR, {1, 2, 0, 0}}}},
        {ActionCode::ACTION_PATROL, {{KRMSG_PATROL, {1, 700, 800, 0}}}},
        {ActionCode::ACTION_PROTECT, {{KRMSG_PROTECT, {1, 2, 0, 0}}}},
        {ActionCode::ACTION_LEAVE, {{KRMSG_LEAVE, {1, 0, 0, 0}}}},
        {ActionCode::ACTION_EVACUATE, {{KRMSG_LEAVE, {0x21, 0, 0, 0}}, {KRMSG_LEAVE, {0x24, 0, 0, 0}}}},
        {ActionCode::ACTION_LAYMINE, {{KRMSG_LAYMINE, {1, 700, 800, 0}}}},
        {ActionCode::ACTION_DEMOPACK, {{KRMSG_PLACEBOMB, {1, 2, 0, 0}}}},
        {ActionCode::ACTION_PICKUP, {{KRMSG_PICKUP, {1, 2, 0, 0}}}},
        {ActionCode::ACTION_RETURN, {{KRMSG_RETURN, {1, 0, 0, 0}}}},
        {ActionCode::ACTION_CLEARMINE, {{KRMSG_CLEARMINE, {1, 2, 0, 0}}}},
        {ActionCode::ACTION_SELL, {{KRMSG_SELL, {1, 0, 0, 0}}}},
        {ActionCode::ACTION_CANCEL, {{KRMSG_CANCEL, {1, 0, 0, 0}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE((int)c.code);
        // Cleared for each case, so the outbox holds only what this code posted.
        gameMessageOutboxCount = 0;
        // The map position 700, 800 goes into the orders for a place, and the unit under 210, 210
        // into the orders for a target.
        ExecuteAction(1, (i32)c.code, 700, 800, 210, 210);
        std::vector<GameMessageType> outbox = Outbox();
        ASSERT_EQ(outbox.size(), c.posted.size());
        for (size_t i = 0; i < outbox.size(); i++) {
            EXPECT_EQ(outbox[i].id, c.posted[i].id);
            // The words past the fourth must be 0 as well; no case may leave old data in them.
            for (int word = 0; word < GAME_MESSAGE_PARAMS; word++)
                EXPECT_EQ(outbox[i].data[word], word < 4 ? c.posted[i].data[word] : 0u) << word;
        }
    }
}

TEST_F(MenusTest, CodesWithoutTheirTargetOrTestPostNothingAndOnlyAnUnarmedBuildKeepsTheArming)
{
    Show(1, TANK, 1, 0, 0, 0, 0);
    Show(2, TANK, 1, 200, 200, 220, 220); // an own unit under the pointer
    const struct {
        i32 code;
        i32 screen; // where the pointer is: on the own tank or on nothing
        // A code in the valid range drops the arming even when it posts nothing. A number outside
        // the range returns before that and leaves it as it was.
        int staysArmed;
    } cases[] = {
        {(i32)ActionCode::ACTION_ATTACK, 210, 0}, // an own target
        {(i32)ActionCode::ACTION_REPAIR, 0, 0},   // no target
        {(i32)ActionCode::ACTION_PROTECT, 0, 0},
        {(i32)ActionCode::ACTION_OCCUPY, 0, 0},
        {(i32)ActionCode::ACTION_OCCUPY, 210, 0},     // a tank carries nobody
        {(i32)ActionCode::ACTION_CAPTURE, 210, 0},    // not allowed against a tank
        {(i32)ActionCode::ACTION_HACK, 210, 0},       // not a command centre
        {(i32)ActionCode::ACTION_BUILDDECOY, 210, 0}, // only disarms
        {(i32)ActionCode::ACTION_CLEARMINE, 0, 0},
        {26, 210, 1}, // outside the codes: nothing at all
        {-1, 210, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        gameMessageOutboxCount = 0;
        // Armed again for each case, since most of them clear it.
        actionArmed = 1;
        // The same value serves as screen x and y: 210 lies inside the own tank's rectangle of 200
        // to 220.
        ExecuteAction(1, c.code, 700, 800, c.screen, c.screen);
        EXPECT_EQ(gameMessageOutboxCount, 0);
        EXPECT_EQ(actionArmed, c.staysArmed);
        EXPECT_EQ(unitMenuOpen, 0);
    }
}

TEST_F(MenusTest, AMenuCodeOpensItsOrderMenuOfTheFactorysKindAndAFullPadKeepsItShut)
{
    gameText[TEXTSTR_ERROR16] = "No room on the pads";
    ShowFactory(1, GROUND_FACTORY);
    ShowFactory(2, 37); // the advanced ground factory
    UnitType& airfield = ShowFactory(3, 35);
    // Six planes with this airfield as their host take pad slots 0 to 5, which leaves no pad free.
    for (i32 slot = 0; slot < 6; slot++) {
        UnitType& plane = Show(10 + (u32)slot, 20, 1, 0, 0, 0, 0);
        plane.host = &airfield;
        plane.padSlot = (i8)slot;
    }
    // One code can open different menus: the ground order gives the ordinary menu at factory 1 and
    // the advanced one at factory 2. The air order works at factory 1 but not at the full
    // airfield.
    const struct {
        u32 guid;
        ActionCode code;
        i32 kind;
    } cases[] = {
        {1, ActionCode::ACTION_ORDERGROUND, MENU_GROUND}, {2, ActionCode::ACTION_ORDERGROUND, MENU_ADVANCED_GROUND},
        {1, ActionCode::ACTION_ORDERTROOP, MENU_TROOPS},  {1, ActionCode::ACTION_ORDERSEA, MENU_SEA},
        {1, ActionCode::ACTION_ORDERAIR, MENU_AIR},       {3, ActionCode::ACTION_ORDERAIR, 0}, // its pads are taken
        {1, ActionCode::ACTION_BUILD, MENU_BUILDINGS},    {1, ActionCode::ACTION_BUILDADV, MENU_ADVANCED_BUILDINGS},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.guid * 100 + (u32)c.code);
        // Reset before each case, so a kind of 0 afterwards means that no menu was opened, not
        // that an old one was left.
        sidebarMenuKind = 0;
        ExecuteAction(c.guid, (i32)c.code, 0, 0, 0, 0);
        EXPECT_EQ(sidebarMenuKind, c.kind);
        if (c.kind) {
            EXPECT_EQ(menuFactory, c.guid);
        }
    }
    // The text comes from the refused air order at the full airfield; the cases after it do not
    // replace it.
    EXPECT_STREQ(messageText, "No room on the pads");
    EXPECT_EQ(gameMessageOutboxCount, 0);
    gameText[TEXTSTR_ERROR16] = nullptr;
}

TEST_F(MenusTest, AnArmedBuildThatDoesNotFitStaysArmedAndSaysSo)
{
    gameText[TEXTSTR_ERROR17] = "It does not fit there";
    Show(1, ENGINEER, 1, 0, 0, 0, 0);
    Select({1});
    // The placement is already armed, as it is after a click on a build button.
    actionArmed = 1, armedAction = (i32)ActionCode::ACTION_BUILD;
    buildType = 38; // no model in this table: it fits nowhere
    ExecuteAction(1, (i32)ActionCode::ACTION_BUILD, 5000, 5000, 0, 0);
    // Unlike the refused orders above, a placement that does not fit keeps its arming, so the next
    // click can try another spot.
    EXPECT_EQ(actionArmed, 1);
    EXPECT_EQ(gameMessageOutboxCount, 0);
    EXPECT_STREQ(messageText, "It does not fit there");
    gameText[TEXTSTR_ERROR17] = nullptr;
}

TEST_F(MenusTest, AnIdleFactoryTakesEveryLeftClicksOrderWhileItsCountStopsAtSixteen)
{
    OnlyOrderable(TANK, MENU_GROUND);
    // Production counts as running when the order is the current action or the saved one. Only the
    // idle factory gets order messages, and the display copy stays idle throughout, so all 17
    // clicks post one.
    const struct {
        u8 action, savedAction;
        i32 orders;
    } cases[] = {
        {0, 0, 17},
        {ACTION_ORDER, 0, 0},
        {ACTION_MOVE, ACTION_ORDER, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.action * 100 + c.savedAction);
        // Emptied so that ShowFactory makes the factory anew as the first display unit in each
        // case.
        displayUnitCount = 0;
        gameMessageOutboxCount = 0;
        ClearOrderList(orders);
        UnitType& factory = ShowFactory(1, GROUND_FACTORY);
        factory.action = c.action, factory.savedAction = c.savedAction;
        factory.x = 3000, factory.y = 4000;
        OpenOrderMenu(1, ActionCode::ACTION_ORDERGROUND);
        ASSERT_EQ(orderMenuTypes[0], TANK);
        factory.x = 9999; // the order goes where the menu opened
        // The seventeenth click finds the count at its limit: the count stays at 16, while the
        // message is still posted.
        for (int click = 0; click < 17; click++)
            OrderMenuClick(0);
        EXPECT_EQ(GetOrderCount(orders, TANK), 16);
        EXPECT_EQ(unitMenuOpen, 1) << "the row stays open";
        std::vector<GameMessageType> outbox = Outbox();
        ASSERT_EQ((i32)outbox.size(), c.orders);
        if (c.orders) {
            EXPECT_EQ(outbox[0].id, KRMSG_ORDER);
            // The message carries the type in word 1 and the factory's position in words 2 and 3.
            EXPECT_EQ(outbox[0].data[1], (u32)TANK);
            EXPECT_EQ(outbox[0].data[2], 3000u);
            EXPECT_EQ(outbox[0].data[3], 4000u);
        }
    }
    EXPECT_EQ(hintSchedule[632 - HINT_FIRST_TEXT], (i32)HINT_LEARNED);
}

TEST_F(MenusTest, ARightClickTakesAUnitOffTheQueueButNotWithinAFrameOfALeftClick)
{
    OnlyOrderable(TANK, MENU_GROUND);
    // The factory is already producing, so the left clicks below only raise the count and post
    // nothing.
    ShowFactory(1, GROUND_FACTORY).action = ACTION_ORDER;
    OpenOrderMenu(1, ActionCode::ACTION_ORDERGROUND);
    OrderMenuClick(0);
    OrderMenuClick(0);
    framecount = framecount + 1;
    // A negative number is a right click, and -1 means the first button. The left clicks came in
    // frame 100; this one in frame 101 is ignored, and from frame 102 on right clicks count.
    OrderMenuClick(-1);
    EXPECT_EQ(GetOrderCount(orders, TANK), 2) << "one frame after the left click";
    framecount = framecount + 1;
    OrderMenuClick(-1);
    OrderMenuClick(-1);
    // Two units were queued, so the third right click finds a count of 0 and must leave it there.
    OrderMenuClick(-1);
    EXPECT_EQ(GetOrderCount(orders, TANK), 0) << "never below 0";
    EXPECT_EQ(gameMessageOutboxCount, 0);
    EXPECT_EQ(unitMenuOpen, 1);
}

TEST_F(MenusTest, TheLastQueuedUnitOfTheTypeInProductionIsKeptNearItsEndAndElseCancelled)
{
    OnlyOrderable(TANK, MENU_GROUND);
    // With 2 steps left the unit is kept, with 3 it is cancelled. If the factory is not recorded
    // as producing, the count still goes down but no cancel order is posted.
    const struct {
        int recorded;
        i32 stepsLeft;
        i8 countAfter;
        std::vector<i32> posted;
    } cases[] = {
        {1, 2, 1, {}}, {1, 3, 0, {KRMSG_CANCELORDER}}, {0, 2, 0, {}}, // not among the producing factories this frame
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stepsLeft * 10 + c.recorded);
        displayUnitCount = 0;
        gameMessageOutboxCount = 0;
        UnitType& factory = ShowFactory(1, GROUND_FACTORY);
        factory.action = ACTION_ORDER;
        // Parameter 0 holds the type in production and parameter 1 the steps it still needs.
        SetUnitParam(&factory, 0, TANK);
        SetUnitParam(&factory, 1, c.stepsLeft);
        producingFactories[0] = 1;
        // A count of 0 hides the factory in entry 0, so that case runs as if it were not
        // producing.
        producingCount = c.recorded;
        // A count of 1 makes the next right click the one that would take the last unit.
        SetOrderCount(orders, TANK, 1);
        OpenOrderMenu(1, ActionCode::ACTION_ORDERGROUND);
        OrderMenuClick(-1);
        EXPECT_EQ(GetOrderCount(orders, TANK), c.countAfter);
        EXPECT_EQ(OutboxIds(), c.posted);
    }
}

TEST_F(MenusTest, ABuildButtonArmsThePlacementForTheFirstSelectedUnit)
{
    OnlyOrderable(38, MENU_BUILDINGS);
    Show(1, ENGINEER, 1, 0, 0, 0, 0);
    Show(2, ENGINEER, 1, 0, 0, 0, 0);
    // Unit 2 comes first in the selection although unit 1 was shown first; the builder must follow
    // the selection.
    Select({2, 1});
    unitMenuOpen = 1;
    ExecuteAction(2, (i32)ActionCode::ACTION_BUILD, 0, 0, 0, 0);
    ASSERT_EQ(sidebarMenuKind, MENU_BUILDINGS);
    ASSERT_EQ(orderMenuTypes[0], 38);
    // A right click on the first button arms the placement just as a left one would, because
    // buildings have no queue to take from.
    OrderMenuClick(-1); // either button
    EXPECT_EQ(actionArmed, 1);
    EXPECT_EQ(armedAction, (i32)ActionCode::ACTION_BUILD);
    EXPECT_EQ(buildType, 38);
    EXPECT_EQ(builderGuid, 2u);
    EXPECT_EQ(mouse.cursorType, CURSOR_BUILD_PLACEMENT);
    // Arming closes the row and its menu, and the next step is a click on the map.
    EXPECT_EQ(unitMenuOpen, 0);
    EXPECT_EQ(sidebarMenuKind, 0);
    EXPECT_EQ(hintSchedule[631 - HINT_FIRST_TEXT], (i32)HINT_LEARNED);
}

TEST_F(MenusTest, ActionButtonsExecuteForTheSelectionArmOrOpenTheirMenu)
{
    UnitType& carrier = Show(1, TANK, 1, 0, 0, 0, 0);
    // Unit 3 rides in the carrier's slot 2; it can be picked as a passenger later on.
    carrier.cargo[2] = 3;
    Show(2, TANK, 1, 0, 0, 0, 0);
    Show(3, TROOPER, 1, 0, 0, 0, 0).inCarrier = 1;
    ShowFactory(4, TROOP_FACTORY);
    BuildActionMenu(ActionBit(ActionCode::ACTION_STOP) | ActionBit(ActionCode::ACTION_PATROL) |
                    ActionBit(ActionCode::ACTION_ORDERTROOP));
    // The list is in the order of the codes, not in the order named above: Stop is 2, the troop
    // order 5 and Patrol 10. So button 1 opens the order menu and button 2 arms the patrol.
    ASSERT_EQ(List(actionMenu, actionMenuCount), (std::vector<i32>{2, 5, 10}));
    Select({2, 1});
    unitMenuOpen = 1;
    OrderMenuClick(0);
    std::vector<GameMessageType> outbox = Outbox();
    // Stop needs no target, so it is posted at once, one message for each selected unit.
    ASSERT_EQ(OutboxIds(), (std::vector<i32>{KRMSG_STOP, KRMSG_STOP}));
    EXPECT_EQ(outbox[0].data[0], 2u) << "in selection order";
    EXPECT_EQ(unitMenuOpen, 0);
    // With a carried unit picked only it takes the order.
    gameMessageOutboxCount = 0;
    Select({1});
    selectedPassenger = 3;
    OrderMenuClick(0);
    ASSERT_EQ(gameMessageOutboxCount, 1);
    // The carrier is the selected unit, but the order names its passenger.
    EXPECT_EQ(gameMessageOutbox[0].data[0], 3u);
    selectedPassenger = 0;
    // Patrol needs a place, so the button only arms it and changes the cursor; the order waits for
    // a click on the map.
    OrderMenuClick(2);
    EXPECT_EQ(actionArmed, 1);
    EXPECT_EQ(armedAction, (i32)ActionCode::ACTION_PATROL);
    EXPECT_EQ(mouse.cursorType, CURSOR_TARGET);
    Select({4});
    // The Stop click closed the row, so it is opened again for the factory.
    unitMenuOpen = 1;
    OrderMenuClick(1);
    EXPECT_EQ(sidebarMenuKind, MENU_TROOPS);
    EXPECT_EQ(unitMenuOpen, 1) << "the order menu opens in the row";
}

TEST_F(MenusTest, AHackButtonSendsEverySelectedHackerAtTheCentre)
{
    Show(1, HACKER, 1, 0, 0, 0, 0);
    Show(2, HACKER, 1, 0, 0, 0, 0);
    // The centre covers 200 to 260 on the screen, and the pointer at 230, 230 is on it.
    Show(3, UTYPE_COMCENT, 0, 200, 200, 260, 260);
    Select({1, 2});
    ExecuteAction(1, (i32)ActionCode::ACTION_HACK, 0, 0, 230, 230);
    ASSERT_EQ(unitMenuOpen, 1);
    ASSERT_EQ(hackMenuOpen, 1);
    // A neutral centre offers only hack 0, so the first button stands for that one.
    OrderMenuClick(0);
    std::vector<GameMessageType> outbox = Outbox();
    ASSERT_EQ(outbox.size(), 2u);
    for (size_t i = 0; i < outbox.size(); i++) {
        EXPECT_EQ(outbox[i].id, KRMSG_HACK);
        // The hackers are guids 1 and 2 in selection order, so message i belongs to guid i + 1;
        // word 1 is the centre and word 2 the hack.
        EXPECT_EQ(outbox[i].data[0], (u32)(i + 1));
        EXPECT_EQ(outbox[i].data[1], 3u);
        EXPECT_EQ(outbox[i].data[2], 0u);
        EXPECT_EQ(outbox[i].data[3], 5407u);
    }
    EXPECT_EQ(hackMenuOpen, 0);
    EXPECT_EQ(unitMenuOpen, 0);
}

TEST_F(MenusTest, NoClickOnTheRowCountsWhileARecordingPlaysBack)
{
    ShowFactory(1, GROUND_FACTORY);
    OnlyOrderable(TANK, MENU_GROUND);
    OpenOrderMenu(1, ActionCode::ACTION_ORDERGROUND);
    // Set only after the menu is open, so what is tested is the click and not the opening. The
    // click must change neither the queue nor the row.
    recordMode = RECORD_PLAYBACK;
    OrderMenuClick(0);
    EXPECT_EQ(GetOrderCount(orders, TANK), 0);
    EXPECT_EQ(gameMessageOutboxCount, 0);
    EXPECT_EQ(unitMenuOpen, 1);
}

TEST_F(MenusTest, AClickOnAnOrderButtonPastTheListOrForAVanishedFactoryClosesTheRow)
{
    OnlyOrderable(TANK, MENU_GROUND);
    ShowFactory(1, GROUND_FACTORY);
    OpenOrderMenu(1, ActionCode::ACTION_ORDERGROUND);
    // The count itself is the first index past the list, the smallest one that has no button.
    OrderMenuClick(orderMenuCount);
    EXPECT_EQ(unitMenuOpen, 0);
    EXPECT_EQ(sidebarMenuKind, 0);
    OpenOrderMenu(1, ActionCode::ACTION_ORDERGROUND);
    // The menu still remembers guid 1, but no display unit has it any more. The click must then
    // close the row and post nothing.
    displayUnitCount = 0;
    OrderMenuClick(0);
    EXPECT_EQ(unitMenuOpen, 0);
    EXPECT_EQ(gameMessageOutboxCount, 0);
}

} // namespace
