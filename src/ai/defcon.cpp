/*
 * Rates the computer side's firepower against everybody else's as a level from 1 to 5, picks a
 * home square for a computer player, and shifts the attribute levels of players 1 and 2 in the
 * campaign. The rating goes from the unit list to a ratio, a level and its flag, with a sound when
 * the level changes. The home square search works on the player in aiCurrentPlayer and leaves
 * aiCurrentPlayerRecord pointing at that player. The attribute shifts are first planned from the
 * current levels and the hacker count, then made only on frames that the planned periods divide.
 */
#include "ai/defcon.h"

#include "ai/ai.h"
#include "ai/ailists.h"
#include "session/campaign.h"
#include "session/gameframe.h"
#include "session/players.h"
#include "platform/debug.h"
#include "platform/dx_sound.h"
#include "platform/random.h"
#include "unitinfo/unitinfo.h"
#include "world/level.h"
#include "world/units.h"

#include <algorithm>
#include <cstring>

i32 displayDefconFlags[DEFCON_LEVELS];

i32 defconFlags[DEFCON_LEVELS];
i32 lastDefconAlertFrame;
i32 defconLevel;

enum : i32 { HOME_SQUARES = 8, NO_OTHER_FIREPOWER_RATIO = 10000 };

static int IsComputerOwned(const UnitType* unit)
{
    return unit->owner != 0 && unit->owner < MAX_PLAYERS && players[unit->owner].aiControlled;
}

// Without computer players the lights follow the local player's technology.
static void SetTechLevelFlags()
{
    // Several flags can be lit at once here: technology 2 gives 0, 1, 1, 1, 1. A missing local
    // player record counts as technology 0.
    i32 tech = localPlayerRecord ? localPlayerRecord->techLevel : 0;
    defconFlags[0] = tech >= 3;
    defconFlags[1] = tech >= 2;
    defconFlags[2] = tech >= 1;
    defconFlags[3] = defconFlags[4] = 1;
}

static i32 TypeFirepower(const UnitType* unit)
{
    const UnitInfoType& info = unitInfo[unit->type];
    return info.groundfirepower + info.airfirepower + info.seafirepower;
}

i32 DefconLevelOfRatio(i32 ratio)
{
    // Level 1 means the computer is strongest. Each bound belongs to the stronger level: 75 gives
    // 3, 74 gives 4.
    if (ratio >= 300)
        return 1;
    if (ratio >= 150)
        return 2;
    if (ratio >= 75)
        return 3;
    if (ratio >= 37)
        return 4;
    return 5;
}

static i32 FirepowerRatio()
{
    i64 computer = 0, other = 0;
    for (UnitType* unit = unitListRoot ? unitListRoot->next : nullptr; unit && unit != unitListRoot; unit = unit->next)
        (IsComputerOwned(unit) ? computer : other) += TypeFirepower(unit);
    // Multiplying before dividing keeps the percentage: 150 against 100 gives 150, which is level
    // 2. With no other firepower the fixed ratio avoids a division by zero and yields level 1.
    return other ? (i32)(computer * 100 / other) : NO_OTHER_FIREPOWER_RATIO;
}

static void SoundDefconAlert()
{
    // After an alert on frame 100 the next can sound on frame 161 at the earliest. A suppressed
    // alert leaves the stored frame alone, so it does not lengthen the silence.
    if (gframecount - lastDefconAlertFrame <= DEFCON_ALERT_GAP)
        return;
    lastDefconAlertFrame = gframecount;
    PlaySoundEffect(DEFCON_ALERT_SAMPLE, 0, 100, SOUND_UNPLACED, SOUND_UNPLACED, 0);
}

void UpdateDefconLevel()
{
    // Only one flag is set below, so the flag of the previous level has to be cleared first.
    std::memset(defconFlags, 0, sizeof(defconFlags));
    if (!HasComputerPlayers()) {
        SetTechLevelFlags();
        return;
    }
    i32 previous = defconLevel;
    defconLevel = DefconLevelOfRatio(FirepowerRatio());
    defconFlags[defconLevel - 1] = 1;
    // A previous level of 0 means none was worked out before, so the first rating stays silent.
    if (defconLevel != previous && previous != 0)
        SoundDefconAlert();
}

// The square of a world point, each axis clamped to 0..7.
static i32 SquareOf(i32 coordinate, i32 cell)
{
    // With a cell of 8, coordinate 20480 becomes 20 and lands in square 2. The clamp also takes in
    // what the division leaves over: at width 60 the cell is 7, and 59 / 7 = 8 is drawn back to 7.
    return std::clamp((coordinate >> 10) / cell, 0, HOME_SQUARES - 1);
}

struct SquareCounts {
    i32 count[HOME_SQUARES][HOME_SQUARES] = {};
    i32 cell;
    void Add(const UnitType* unit) { count[SquareOf(unit->y, cell)][SquareOf(unit->x, cell)]++; }
    // The first square row by row with the highest count; its count.
    i32 Busiest(i32* x, i32* y) const
    {
        i32 best = 0;
        *x = *y = 0;
        for (i32 sy = 0; sy < HOME_SQUARES; sy++)
            for (i32 sx = 0; sx < HOME_SQUARES; sx++)
                if (count[sy][sx] > best)
                    best = count[sy][sx], *x = sx, *y = sy;
        return best;
    }
};

static void SetHomeSquare(i32 x, i32 y)
{
    aiCurrentPlayerRecord->aiHomeSquareX = (u8)x;
    aiCurrentPlayerRecord->aiHomeSquareY = (u8)y;
}

void FindAIHomeSquare()
{
    aiCurrentPlayerRecord = &players[aiCurrentPlayer];
    // The minimum of 1 keeps SquareOf from dividing by zero on a map narrower than 8.
    i32 cell = std::max(level.width / HOME_SQUARES, 1);
    SquareCounts buildings{.cell = cell};
    FOR_EACH_AI_LIST_UNIT(aiDefenceList, unit)
    {
        if (unitInfo[unit->type].category == CATEGORY_BUILDING)
            buildings.Add(unit);
    }
    i32 x, y;
    if (buildings.Busiest(&x, &y) > 0) {
        SetHomeSquare(x, y);
        DebugPrintf("Found AI home square at (%d,%d)\n", x, y);
        return;
    }
    // Without a single building counted, the player's units of whatever kind decide, taken from
    // the whole unit list.
    SquareCounts units{.cell = cell};
    for (UnitType* unit = unitListRoot ? unitListRoot->next : nullptr; unit && unit != unitListRoot; unit = unit->next)
        if (unit->owner == aiCurrentPlayer)
            units.Add(unit);
    if (units.Busiest(&x, &y) > 0) {
        SetHomeSquare(x, y);
        DebugPrintf("Found AI home square from units at (%d,%d)\n", x, y);
        return;
    }
    DebugPrintf("FindAIHomeSquare: Could not find any units!\n");
    SetHomeSquare(0, 0);
}

static const char* const attributeNames[3] = {"Armour", "Speed", "Firepower"};

// Gives a pointer into the player's record so that callers can both read and change the level. The
// order must match attributeNames, and attribute must be 0 to 2.
static i8* AttributeLevel(PlayerType* player, i32 attribute)
{
    i8* levels[3] = {&player->armourLevel, &player->speedLevel, &player->firepowerLevel};
    return levels[attribute];
}

static int AnyLevelIs(PlayerType* player, i32 value)
{
    for (i32 a = 0; a < 3; a++)
        if (*AttributeLevel(player, a) == value)
            return 1;
    return 0;
}

// Player 1's hackers ahead of player 2's first command unit in the list.
static i32 CountHackersBeforeCommand(int* hasCommand)
{
    i32 hackers = 0;
    *hasCommand = 0;
    for (UnitType* unit = unitListRoot ? unitListRoot->next : nullptr; unit && unit != unitListRoot;
         unit = unit->next) {
        if (unit->owner == 2 && (unit->type == UTYPE_COMCTR || unit->type == UTYPE_QCOCEN)) {
            *hasCommand = 1;
            break;
        }
        if (unit->owner == 1 && (unit->type == UTYPE_HACKER || unit->type == UTYPE_AGENT))
            hackers++;
    }
    return hackers;
}

// A count is the number of steps made on a due frame, a period the frames between due frames. The
// defaults give one step every 8100 frames.
struct UpgradePlanType {
    i32 upCount = 1, downCount = 1;
    i32 upPeriod = 3 * UPGRADE_STEP_FRAMES, downPeriod = 3 * UPGRADE_STEP_FRAMES;
};

// The tests run in order and a later one overwrites an earlier one's period but not its count.
// Computer levels of -3 and -1 together give two steps, with the period set to 2700 and then to
// 5400. A player level of 3 with 15 hackers gives 2 + 1 = 3 steps down.
static UpgradePlanType PlanUpgrades(PlayerType* player, PlayerType* computer, i32 hackers)
{
    UpgradePlanType plan;
    if (AnyLevelIs(player, 3)) {
        plan.downPeriod = UPGRADE_STEP_FRAMES;
        plan.downCount = 2 + (hackers >= 14) + (hackers >= 19);
    }
    if (AnyLevelIs(computer, -3)) {
        plan.upPeriod = UPGRADE_STEP_FRAMES;
        plan.upCount = 2;
    }
    if (AnyLevelIs(player, 2))
        plan.downPeriod = UPGRADE_STEP_FRAMES;
    if (AnyLevelIs(computer, -2))
        plan.upPeriod = UPGRADE_STEP_FRAMES;
    if (AnyLevelIs(computer, -1))
        plan.upPeriod = 2 * UPGRADE_STEP_FRAMES;
    return plan;
}

static i32 LevelLimit(i32 campaignLevel)
{
    // The result bounds both directions: in mission 4 it is 2, so steps up end at 2 and steps down
    // at -2.
    if (campaignLevel <= 3)
        return 1;
    return campaignLevel <= 5 ? 2 : 3;
}

// Moves the first attribute from start on that can still move by step
// within the limit, if any.
static void StepFirstAttribute(PlayerType* player, i32 start, i32 step, i32 limit, const char* format)
{
    // The search wraps round: start 1 tries speed, firepower, then armour. If speed is already at
    // the limit, firepower moves instead; if all three are, nothing happens.
    for (i32 i = 0; i < 3; i++) {
        i32 attribute = (start + i) % 3;
        i8* level = AttributeLevel(player, attribute);
        if (step > 0 ? *level < limit : *level > -limit) {
            *level = (i8)(*level + step);
            DebugPrintf(format, attributeNames[attribute], *level);
            return;
        }
    }
}

void CheckAIUpgradesAndDegrades()
{
    i32 campaignLevel = gameSave.currLevel;
    if (campaignLevel <= 2)
        return;
    PlayerType* player = &players[1];
    PlayerType* computer = &players[2];
    int hasCommand;
    i32 hackers = CountHackersBeforeCommand(&hasCommand);
    DebugPrintf("CheckAIUpgradesAndDegrades: #hackers %d, hascom %d, P1(A%d, S%d, F%d), P2(A%d, S%d, F%d)\n", hackers,
                hasCommand, player->armourLevel, player->speedLevel, player->firepowerLevel, computer->armourLevel,
                computer->speedLevel, computer->firepowerLevel);
    // Without a command unit of player 2 nothing shifts, except in mission 15 with player 1 on the
    // machine side.
    if (!hasCommand && !(player->hardwareType == SIDE_MACHINE && campaignLevel == 15)) {
        DebugPrintf("AI Hacking disabled\n");
        return;
    }
    UpgradePlanType plan = PlanUpgrades(player, computer, hackers);
    DebugPrintf("upfac %d, downfac %d\n", plan.upPeriod / UPGRADE_STEP_FRAMES, plan.downPeriod / UPGRADE_STEP_FRAMES);
    i32 limit = LevelLimit(campaignLevel);
    // A draw every machine makes alike, where a clock would differ.
    i32 start = (i32)GameRandom(2);
    // The random draw above is made whether or not a period is due; making it conditional would
    // change the sequence of draws. A step happens only if this runs on the very frame the period
    // divides, so a skipped frame loses it.
    if (gframecount % plan.upPeriod == 0)
        for (i32 i = 0; i < plan.upCount; i++)
            StepFirstAttribute(computer, start, 1, limit, "AI has upgraded it's %s attribute to level %d\n");
    if (gframecount % plan.downPeriod == 0)
        for (i32 i = 0; i < plan.downCount; i++)
            StepFirstAttribute(player, start, -1, limit, "AI has degraded the players %s attribute to level %d\n");
}
