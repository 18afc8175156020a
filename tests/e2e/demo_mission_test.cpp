// The demo mission against the computer, played by the real program
// headless on the demo root: the player's side is driven only by mouse and
// keyboard messages posted into the window's queue. The game thread is
// stepped by the drawn frames and the manual clock moves with it, so the
// run plays the same on a loaded machine as on an idle one.
#include "ai/ai.h"
#include "ai/aistack.h"
#include "ai/teams.h"
#include "frontend/debrief.h"
#include "game/demo_root.h"
#include "session/gamemsg.h"
#include "session/campaign.h"
#include "game/gamethread.h"
#include "game/modeloop.h"
#include "session/mode.h"
#include "game/modes_game.h"
#include "session/players.h"
#include "game/startup.h"
#include "host/clock.h"
#include "host/messages.h"
#include "mkdata/demomaps.h"
#include "world/unitaction.h"
#include "platform/appwindow.h"
#include "support/menudrive.h"
#include "ui/camera.h"
#include "ui/hints.h"
#include "ui/mouse.h"
#include "ui/menus.h"
#include "ui/selection.h"
#include "ui/sidebar.h"
#include "world/units.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>
#include <string>

namespace {

struct MissionRunType {
    i32 framesPerDisplayFrame;
    int menuEntries;
    int displayFrames;
    int debriefShown;
    i32 complete, failed;
    i32 decidedFrame;
    i32 playerUnitsAtStart, playerUnitsAtEnd;
    int raidersAttacking;
} run;

i32 LocalPlayerUnits()
{
    i32 count = 0;
    for (i32 i = 0; i < displayUnitCount; i++)
        count += displayUnits[i].owner == localPlayer && displayUnits[i].hitPoints > 0;
    return count;
}

const UnitType* Shown(u32 guid)
{
    for (i32 i = 0; i < displayUnitCount; i++)
        if (displayUnits[i].guid == guid && displayUnits[i].hitPoints > 0)
            return &displayUnits[i];
    return nullptr;
}

// The computer's raiders attacking a unit of the player.
int RaidersAttacking()
{
    int count = 0;
    for (u32 guid = DEMO_RAIDER_GUID; guid < DEMO_RAIDER_GUID + 4; guid++) {
        const UnitType* raider = Shown(guid);
        const UnitType* target = raider && raider->action == KRMSG_ATTACK ? Shown(raider->targetGuid) : nullptr;
        count += target && target->owner == localPlayer;
    }
    return count;
}

// The computer's first generation-point team, watched between drawn frames
// while the game thread waits for its next grant: the members it gathered,
// their farthest from the point once the team was complete, the building
// the team was sent at and how near its members came to it.
struct PointTeamWatchType {
    std::vector<u32> members;
    i64 farthestFromPoint;
    i32 sentFrame;
    u32 target;
    u8 targetOwner;
    i64 nearestAtSending, nearestSince;
    int attacked;
} pointTeam;

// How near the point a gathered member stands: two tiles; how far at least
// the sent team drives towards its target before the player's units meet it:
// four tiles.
enum : i32 { POINT_GATHER_RANGE = 2048, POINT_TEAM_ADVANCE = 4096 };

i64 SquaredDistance64(i32 x1, i32 y1, i32 x2, i32 y2)
{
    i64 dx = (i64)x1 - x2, dy = (i64)y1 - y2;
    return dx * dx + dy * dy;
}

// The complete team still waiting at its point: its members and how far
// they stand from it.
void WatchGatheredTeam(const GenPointType& point)
{
    const AITeamType* team = point.team;
    if (!point.complete || !team || !(team->flags & TEAMFLAG_GENPOINT) || !team->memberCount)
        return;
    pointTeam.members.clear();
    pointTeam.farthestFromPoint = 0;
    for (const AITeamMemberType* m = team->members->next; m != team->members; m = m->next) {
        pointTeam.members.push_back(m->unit->guid);
        pointTeam.farthestFromPoint = std::max(pointTeam.farthestFromPoint,
                                               SquaredDistance64(m->unit->x, m->unit->y, point.x, point.y));
    }
}

// The nearest a member stands to the target; a member ordered to attack it
// counts.
i64 NearestMemberToTarget(const UnitType* target)
{
    i64 nearest = INT64_MAX;
    for (u32 guid : pointTeam.members) {
        UnitType* unit = FindUnitByGuid(guid);
        if (!unit || (unit->flags & UNIT_DESTROYED))
            continue;
        nearest = std::min(nearest, SquaredDistance64(unit->x, unit->y, target->x, target->y));
        pointTeam.attacked |= unit->action == KRMSG_ATTACK && unit->targetGuid == target->guid;
    }
    return nearest;
}

// Once the gathered team has its task (it is a point's team no more).
void WatchSentTeam()
{
    if (pointTeam.members.empty())
        return;
    if (!pointTeam.sentFrame) {
        UnitType* first = FindUnitByGuid(pointTeam.members[0]);
        const AITeamMemberType* member = first ? FindTeamMember(first) : nullptr;
        if (!member || (member->team->flags & TEAMFLAG_GENPOINT))
            return;
        pointTeam.sentFrame = gframecount;
        pointTeam.target = member->team->target;
    }
    const UnitType* target = FindUnitByGuid(pointTeam.target);
    if (!target)
        return;
    pointTeam.targetOwner = target->owner;
    i64 nearest = NearestMemberToTarget(target);
    if (!pointTeam.nearestAtSending)
        pointTeam.nearestAtSending = nearest;
    pointTeam.nearestSince = std::min(pointTeam.nearestSince, nearest);
}

void WatchPointTeam()
{
    if (!genPoints || genPointCount < 1)
        return;
    if (!pointTeam.sentFrame)
        WatchGatheredTeam(genPoints[0]);
    WatchSentTeam();
}

// The first visit of the menu starts the first human mission; the next one
// ends the program.
u32 StartMissionOnce(u32 entered)
{
    run.menuEntries += entered;
    if (run.menuEntries > 1) {
        gameMode = GAMEMODE_SHUTDOWN;
        return 1;
    }
    skipBriefing = 1;
    return StartCampaignFromMenu();
}

// The script's step for the display frame, then the running mode's own.
void (*scriptStep)();
int ClickHintAway();

// A run that goes wrong ends as the options page's quit would, not by the
// test's time-out.
enum : int { DISPLAY_FRAME_LIMIT = 4000 };
// Game frames a drawn frame grants: one while the player acts, so that the
// script's clicks land on the same game frames however fast the machine
// is; more while there is only watching left.
enum : i32 { ACTING_FRAMES = 1, WATCHING_FRAMES = 10 };

// Lets the game thread run the drawn frame's share of game frames, with the
// manual clock moving as much, and waits until it has.
void StepGame()
{
    gameFramesGranted += run.framesPerDisplayFrame;
    HostAdvanceClock((u32)(run.framesPerDisplayFrame * GAME_FRAME_MS));
    while (gameThreadAlive && gameFramesRun < gameFramesGranted)
        std::this_thread::sleep_for(std::chrono::microseconds(100));
}

u32 ScriptedRunning(u32 entered)
{
    StepGame();
    run.displayFrames++;
    if (!run.playerUnitsAtStart)
        run.playerUnitsAtStart = LocalPlayerUnits();
    if (run.displayFrames > DISPLAY_FRAME_LIMIT)
        quitRequest = 1;
    run.raidersAttacking = std::max(run.raidersAttacking, RaidersAttacking());
    WatchPointTeam();
    if (!ClickHintAway() && scriptStep)
        scriptStep();
    u32 result = Idle_Running(entered);
    if (localPlayerRecord && !run.decidedFrame && (localPlayerRecord->complete || localPlayerRecord->failed)) {
        run.decidedFrame = gframecount;
        run.playerUnitsAtEnd = LocalPlayerUnits();
    }
    return result;
}

GameModeHandlerType beginGameHandler;

// A won mission leads on to the next one, which this run does not play.
u32 NoNextMission(u32 entered)
{
    if (run.debriefShown) {
        gameMode = GAMEMODE_SHUTDOWN;
        return 1;
    }
    return beginGameHandler(entered);
}

GameModeHandlerType debriefHandler;
enum : i32 { DEBRIEF_BUTTON_SHOWN_FRAME = 170 };

// The outcome as the debriefing finds it; once its button shows, the
// player presses it.
u32 NotedDebrief(u32 entered)
{
    if (!run.debriefShown) {
        run.debriefShown = 1;
        run.complete = localPlayerRecord->complete;
        run.failed = localPlayerRecord->failed;
        HostPostMessage(mainWindow, HMSG_KEYUP, VKEY_SPACE, 1);
    }
    if (debriefFrame == DEBRIEF_BUTTON_SHOWN_FRAME)
        HostPostMessage(mainWindow, HMSG_LBUTTONDOWN, 0, (i32)(450u << 16 | 600u));
    return debriefHandler(entered);
}

// Messages as the window system would post them -------------------------

i32 Point(i32 x, i32 y)
{
    return (i32)((u32)y << 16 | (u32)x);
}

void Post(u32 message, u32 wParam, i32 x, i32 y)
{
    HostPostMessage(mainWindow, message, wParam, Point(x, y));
}

void PostClick(i32 x, i32 y, u32 down, u32 up, u32 button)
{
    Post(HMSG_MOUSEMOVE, 0, x, y);
    Post(down, button, x, y);
    Post(up, 0, x, y);
}

void PostLeftClick(i32 x, i32 y)
{
    PostClick(x, y, HMSG_LBUTTONDOWN, HMSG_LBUTTONUP, HMK_LBUTTON);
}

void PostRightClick(i32 x, i32 y)
{
    PostClick(x, y, HMSG_RBUTTONDOWN, HMSG_RBUTTONUP, HMK_RBUTTON);
}

// A tutorial hint holds the game until it is clicked away, as a player
// does once it has opened; 1 while one shows.
int ClickHintAway()
{
    if (!hintActive)
        return 0;
    if (hintTyped > HINT_OPENED)
        PostLeftClick(HINT_BOX_RIGHT / 2, HINT_BOX_TOP + 10);
    return 1;
}

void PostBand(i32 left, i32 top, i32 right, i32 bottom)
{
    Post(HMSG_MOUSEMOVE, 0, left, top);
    Post(HMSG_LBUTTONDOWN, HMK_LBUTTON, left, top);
    Post(HMSG_MOUSEMOVE, HMK_LBUTTON, (left + right) / 2, (top + bottom) / 2);
    Post(HMSG_MOUSEMOVE, HMK_LBUTTON, right, bottom);
    Post(HMSG_LBUTTONUP, 0, right, bottom);
}

void PostKey(u32 message, u32 key)
{
    HostPostMessage(mainWindow, message, key, 1);
}

// What the player sees ----------------------------------------------------

int IsStrikeUnit(u32 guid)
{
    return guid >= DEMO_STRIKE_GUID && guid < DEMO_STRIKE_GUID + 6;
}

// A unit drawn whole inside the play area, clear of the menu row.
int OnScreen(const UnitType* unit)
{
    const i32* box = unit->screenBox;
    return unit && box[0] > 0 && box[1] > 0 && box[2] < playAreaWidth && box[3] < 400 && box[0] < box[2];
}

i32 CentreX(const UnitType* unit)
{
    return (unit->screenBox[0] + unit->screenBox[2]) / 2;
}

i32 CentreY(const UnitType* unit)
{
    return (unit->screenBox[1] + unit->screenBox[3]) / 2;
}

i32 SelectedStrikeUnits()
{
    i32 count = 0;
    for (i32 i = 0; i < numSelectedUnits; i++)
        count += IsStrikeUnit(selectedUnits[i]);
    return count;
}

// The winning player's script ---------------------------------------------

enum WinStepType {
    WIN_START,
    WIN_CYCLE_PRESS,
    WIN_CYCLE_RELEASE,
    WIN_CLICK,
    WIN_MENU,
    WIN_ARM_MOVE,
    WIN_MOVE,
    WIN_BAND,
    WIN_SCROLL,
    WIN_GO_TO_TARGET,
    WIN_POINT_AT_TARGET,
    WIN_ORDER_GROUP,
    WIN_FIGHT,
    WIN_HOLD_SPACE,
};

struct WinScriptType {
    WinStepType step;
    int cycles, scrollFrames, menuRetries;
    int scrolling;
    u32 clicked;
    u32 headquarters;
    i32 viewX, viewY; // where the camera's point is drawn
    int inFirstView, clickSelected, menuOpened, armed, movedSlowly, bandSelected, attackOrders;
} win;

// The strike group's units drawn whole in the view.
int StrikeUnitsOnScreen()
{
    int count = 0;
    for (u32 guid = DEMO_STRIKE_GUID; guid < DEMO_STRIKE_GUID + 6; guid++) {
        const UnitType* unit = Shown(guid);
        count += unit && OnScreen(unit);
    }
    return count;
}

// The strike group's units that attack the headquarters.
int AttackingHeadquarters()
{
    int count = 0;
    for (u32 guid = DEMO_STRIKE_GUID; guid < DEMO_STRIKE_GUID + 6; guid++) {
        const UnitType* unit = Shown(guid);
        count += unit && unit->action == KRMSG_ATTACK && unit->targetGuid == win.headquarters;
    }
    return count;
}

// The strike group's units drawn on the screen, spanned by one band.
void BandStrikeGroup()
{
    i32 left = playAreaWidth, top = 400, right = 0, bottom = 0;
    for (u32 guid = DEMO_STRIKE_GUID; guid < DEMO_STRIKE_GUID + 6; guid++) {
        const UnitType* unit = Shown(guid);
        if (!unit || !OnScreen(unit))
            continue;
        left = std::min(left, unit->screenBox[0]), top = std::min(top, unit->screenBox[1]);
        right = std::max(right, unit->screenBox[2]), bottom = std::max(bottom, unit->screenBox[3]);
    }
    PostBand(std::max(left - 8, 1), std::max(top - 8, 1), std::min(right + 8, playAreaWidth - 1), bottom + 8);
}

i32 ButtonOf(i32 entry)
{
    for (i32 i = 0; i < actionMenuCount && i < menuButtonCount; i++)
        if (actionMenu[i] == entry)
            return i;
    return -1;
}

// Holds the arrow keys that move the camera toward the unit; 1 once it is
// over it, with every key released.
int ScrollTo(u32 guid)
{
    const UnitType* unit = FindDisplayUnit(guid);
    const i32 near = 1024;
    const struct {
        u32 key;
        int wanted;
    } keys[] = {
        {VKEY_LEFT, unit && unit->x < cameraX - near},
        {VKEY_RIGHT, unit && unit->x > cameraX + near},
        {VKEY_UP, unit && unit->y < cameraY - near},
        {VKEY_DOWN, unit && unit->y > cameraY + near},
    };
    int moving = 0;
    for (int i = 0; i < 4; i++) {
        int held = win.scrolling >> i & 1;
        if (held != keys[i].wanted)
            PostKey(keys[i].wanted ? HMSG_KEYDOWN : HMSG_KEYUP, keys[i].key);
        win.scrolling = (win.scrolling & ~(1 << i)) | keys[i].wanted << i;
        moving |= keys[i].wanted;
    }
    win.scrollFrames++;
    return unit && !moving;
}

// A point of the unit's box where a click picks it and no other unit.
int PickPoint(const UnitType* unit, i32* x, i32* y)
{
    if (!unit || !OnScreen(unit))
        return 0;
    const i32* box = unit->screenBox;
    for (i32 py = box[1] + 1; py < box[3]; py += 2)
        for (i32 px = box[0] + 1; px < box[2]; px += 2)
            if (FindUnitOnScreen(px, py) && FindUnitOnScreen(px, py)->guid == unit->guid) {
                *x = px, *y = py;
                return 1;
            }
    return 0;
}

// 1 when the click reached the unit.
int PostClickOn(const UnitType* unit)
{
    i32 x, y;
    if (!PickPoint(unit, &x, &y))
        return 0;
    PostLeftClick(x, y);
    return 1;
}

// Cycles with the comma key until the strike group's JEEP is selected,
// which puts the camera over it; then the next step.
void CycleToStrikeGroup(WinStepType next)
{
    if (win.step == WIN_CYCLE_RELEASE) {
        PostKey(HMSG_KEYUP, VKEY_OEM_COMMA);
        win.step = WIN_CYCLE_PRESS;
        return;
    }
    if (numSelectedUnits == 1 && selectedUnits[0] == DEMO_STRIKE_GUID) {
        win.clicked = selectedUnits[0];
        win.step = next;
        return;
    }
    if (win.cycles++ < 100)
        PostKey(HMSG_KEYDOWN, VKEY_OEM_COMMA);
    win.step = WIN_CYCLE_RELEASE;
}

void WinStep()
{
    const UnitType* clicked = Shown(win.clicked);
    const UnitType* target = Shown(win.headquarters);
    switch (win.step) {
    case WIN_START:
        if (run.displayFrames < 3)
            return;
        win.inFirstView = StrikeUnitsOnScreen();
        Post(HMSG_MOUSEMOVE, 0, 240, 240);
        win.step = WIN_CYCLE_PRESS;
        return;
    case WIN_CYCLE_PRESS:
    case WIN_CYCLE_RELEASE:
        CycleToStrikeGroup(WIN_CLICK);
        return;
    case WIN_CLICK:
        if (!clicked || !OnScreen(clicked))
            return;
        win.viewX = CentreX(clicked), win.viewY = CentreY(clicked);
        if (PostClickOn(clicked))
            win.step = WIN_MENU;
        return;
    case WIN_MENU: {
        win.clickSelected = numSelectedUnits == 1 && selectedUnits[0] == win.clicked;
        i32 x, y;
        if (!PickPoint(clicked, &x, &y))
            return;
        PostRightClick(x, y);
        win.step = WIN_ARM_MOVE;
        return;
    }
    case WIN_ARM_MOVE: {
        win.menuOpened = unitMenuOpen;
        i32 button = ButtonOf((i32)ActionCode::ACTION_MOVESLOW);
        if (button < 0) {
            win.step = WIN_CLICK;
            return;
        }
        PostLeftClick(menuButtonX[button] + MENU_BUTTON_SIZE / 2, menuButtonY[button] + MENU_BUTTON_SIZE / 2);
        win.step = WIN_MOVE;
        return;
    }
    case WIN_MOVE:
        win.armed = actionArmed;
        if (!clicked || !OnScreen(clicked))
            return;
        PostLeftClick(CentreX(clicked), clicked->screenBox[1] - 30);
        win.step = WIN_BAND;
        return;
    case WIN_BAND:
        BandStrikeGroup();
        win.step = WIN_SCROLL;
        return;
    case WIN_SCROLL:
        win.bandSelected = std::max(win.bandSelected, SelectedStrikeUnits());
        win.movedSlowly |= clicked && clicked->action == ACTION_MOVEQ;
        if (ScrollTo(win.headquarters))
            win.step = WIN_GO_TO_TARGET;
        return;
    case WIN_GO_TO_TARGET:
        // The headquarters lies under the fog until the group comes near:
        // the group is sent to where it stands.
        PostLeftClick(win.viewX, win.viewY);
        win.step = WIN_POINT_AT_TARGET;
        return;
    case WIN_POINT_AT_TARGET: {
        i32 x, y;
        if (!PickPoint(target, &x, &y))
            return;
        Post(HMSG_MOUSEMOVE, 0, x, y);
        win.step = WIN_ORDER_GROUP;
        return;
    }
    case WIN_ORDER_GROUP:
        if (!PostClickOn(target))
            return;
        run.framesPerDisplayFrame = WATCHING_FRAMES;
        win.step = WIN_FIGHT;
        return;
    case WIN_FIGHT:
        // One order is enough: the group closes in and fires until the
        // headquarters falls, without the player clicking it again.
        win.attackOrders = std::max(win.attackOrders, AttackingHeadquarters());
        if (!localPlayerRecord->complete)
            return;
        PostKey(HMSG_KEYDOWN, VKEY_SPACE);
        win.step = WIN_HOLD_SPACE;
        return;
    default:
        return;
    }
}

struct DemoMissionTest : DemoRootTest {
    GameModeHandlerType handlers[GAMEMODE_COUNT];
    void SetUp() override
    {
        std::copy(gameModeHandlers, gameModeHandlers + GAMEMODE_COUNT, handlers);
        DemoRootTest::SetUp();
        ASSERT_EQ(WriteDemoFolders(root.path), 1);
        run = {};
        pointTeam = {};
        pointTeam.nearestSince = INT64_MAX;
        run.framesPerDisplayFrame = WATCHING_FRAMES;
        scriptStep = nullptr;
        steppedGame = 1;
        gameSave.currLevel = 0; // a fresh player's campaign, whatever ran before
    }
    void TearDown() override
    {
        steppedGame = 0;
        std::copy(handlers, handlers + GAMEMODE_COUNT, gameModeHandlers);
        DemoRootTest::TearDown();
    }
    void Play()
    {
        gameModeHandlers[GAMEMODE_MAINMENU] = StartMissionOnce;
        gameModeHandlers[GAMEMODE_RUNNING] = ScriptedRunning;
        debriefHandler = gameModeHandlers[GAMEMODE_DEBRIEF];
        gameModeHandlers[GAMEMODE_DEBRIEF] = NotedDebrief;
        beginGameHandler = gameModeHandlers[GAMEMODE_BEGINGAME];
        gameModeHandlers[GAMEMODE_BEGINGAME] = NoNextMission;
        auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(WinMain(nullptr, nullptr, commandLine.c_str(), 1), 0);
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        RecordProperty("seconds", std::to_string(seconds));
        RecordProperty("decidedFrame", std::to_string(run.decidedFrame));
    }
};

// Nobody gives an order: the computer's raiders go for the player's base
// on their own, and the mission is lost when its time runs out. Meanwhile
// the computer's generation point at its base orders a team of units at
// its factory and gathers them; once complete the team is sent at the
// player's least defended building and drives at it.
TEST_F(DemoMissionTest, LeftAloneThePlayerIsAttackedAndLosesTheMission)
{
    Play();
    EXPECT_GT(run.raidersAttacking, 0) << "the raiders attack the player's base";
    EXPECT_LT(run.playerUnitsAtEnd, run.playerUnitsAtStart);
    EXPECT_EQ(run.debriefShown, 1);
    EXPECT_EQ(run.menuEntries, 2) << "the debriefing's button leads back to the menu";
    EXPECT_EQ(run.failed, 1);
    EXPECT_EQ(run.complete, 0);
    EXPECT_GE(run.decidedFrame, DEMO_TIME_LIMIT);
    EXPECT_EQ(gameMode, GAMEMODE_DEAD);
    ASSERT_EQ(pointTeam.members.size(), 2u) << "the point's team takes the two units it asks for";
    EXPECT_LE(pointTeam.farthestFromPoint, (i64)POINT_GATHER_RANGE * POINT_GATHER_RANGE) << "gathered at the point";
    ASSERT_GT(pointTeam.sentFrame, 0) << "the complete team gets its task";
    EXPECT_EQ(pointTeam.targetOwner, 1) << "a building of the player";
    char assigned[64];
    std::snprintf(assigned, sizeof assigned, "TEAMTASK_ATTACKISOLATED[0x%x,", pointTeam.target);
    ExpectInOrder({"to GENPOINT#1 team", "Team GENPOINT#1 is complete", "Assigning task to team GENPOINT#1", assigned});
    EXPECT_EQ(pointTeam.attacked, 1) << "its members take the order to attack the building";
    EXPECT_GE(std::sqrt((double)pointTeam.nearestAtSending) - std::sqrt((double)pointTeam.nearestSince),
              POINT_TEAM_ADVANCE)
        << "and drive at it";
}

// The first view shows the strike group. The player selects a unit of it
// by a click, moves it by the menu row, spans the group with a band,
// scrolls to the enemy's headquarters and sends the group at it once; the
// computer's defenders and guards fight back. When the headquarters falls
// the player holds Space.
TEST_F(DemoMissionTest, ThePlayersStrikeGroupDestroysTheHeadquartersAgainstTheDefence)
{
    win = {};
    win.headquarters = DemoMapNamedGuid(demoMaps[0], "EnemyHQ");
    ASSERT_NE(win.headquarters, 0u);
    scriptStep = WinStep;
    run.framesPerDisplayFrame = ACTING_FRAMES;
    Play();
    EXPECT_EQ(win.inFirstView, 6) << "the first view shows the strike group";
    EXPECT_EQ(win.clickSelected, 1) << "a click selects the unit under the pointer";
    EXPECT_EQ(win.menuOpened, 1) << "a right click opens its menu row";
    EXPECT_EQ(win.armed, 1) << "the row's slow move is armed";
    EXPECT_EQ(win.movedSlowly, 1) << "and given on the ground";
    EXPECT_EQ(win.bandSelected, 6) << "a band selects the whole group";
    EXPECT_GE(win.attackOrders, 4) << "a click on the headquarters sends the group at it";
    EXPECT_EQ(win.step, WIN_HOLD_SPACE);
    EXPECT_EQ(run.debriefShown, 1);
    EXPECT_EQ(run.complete, 1);
    EXPECT_EQ(run.failed, 0);
    EXPECT_LT(run.decidedFrame, DEMO_TIME_LIMIT);
    EXPECT_EQ(gameMode, GAMEMODE_DEAD);
}

} // namespace
