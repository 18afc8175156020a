/*
 * Turns a typed console line into actions in two stages. ExecuteConsoleCommand splits the line and
 * looks the word up in the game text's list, and RunCommand then acts at once or, in a game
 * against the computer, copies the position, argument and cursor point into a mutex-guarded queue.
 * ApplyConsoleCommands later takes the whole queue and applies it in typed order, so the
 * simulation changes only on the thread that calls it. A word's position in the list is the one
 * link between the word and its effect.
 */
#include "ui/commands.h"

#include "ai/ai.h"
#include "session/globals.h"
#include "session/players.h"
#include "platform/gametext.h"
#include "render/lscape.h"
#include "render/qmt3d.h"
#include "ui/console.h"
#include "ui/testdialogs.h"
#include "unitinfo/unitinfo.h"
#include "world/buildbound.h"
#include "world/mission.h"
#include "world/placement.h"
#include "world/sites.h"
#include "world/units.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <mutex>
#include <strings.h>
#include <vector>

QmtObjectType* missileOverrideObject;

// The values are the positions that ForEachMatchingCommand counts from 0, so their order must
// follow the words of the game text. The third word, position 2, is COMMAND_MAKE_UNIT; a value
// inserted in the middle shifts all the later commands.
enum : int {
    COMMAND_WIDE_ZOOM,
    COMMAND_CHEAT_KEYS,
    COMMAND_MAKE_UNIT,
    COMMAND_FAST_FACTORIES,
    COMMAND_MISSILE_OVERRIDE,
    COMMAND_FOG_OFF,
    COMMAND_ALL_TYPES,
    COMMAND_INVULNERABLE,
    COMMAND_FUNDS,
    COMMAND_ARMOUR_UP,
    COMMAND_ENEMY_ARMOUR_DOWN,
    COMMAND_SPEED_UP,
    COMMAND_ENEMY_SPEED_DOWN,
    COMMAND_FIREPOWER_UP,
    COMMAND_ENEMY_FIREPOWER_DOWN,
    COMMAND_SOUND_TEST,
    COMMAND_TEXT_TEST,
};

enum : i32 {
    FUNDS_STEP = 10000,
    UPGRADE_LIMIT = 3,
    FLATTEN_PASSES = 10,
    FLATTEN_STEP = 2048,
    AVAILABLE_TYPE_COUNT = 210,
};

// The result is zero-terminated even when cut. The size must be at least 1, because size - 1 is
// unsigned and would wrap at 0.
static void CopyCut(char* to, const char* from, std::size_t length, std::size_t size)
{
    std::size_t kept = std::min(length, size - 1);
    std::memcpy(to, from, kept);
    to[kept] = 0;
}

// "word  JEEP 2" gives "word" and "JEEP 2": spaces inside the argument stay. A line that begins
// with a space gives an empty word, and all its text becomes the argument.
void SplitConsoleLine(const char* line, char word[CONSOLE_WORD_SIZE], char argument[CONSOLE_ARGUMENT_SIZE])
{
    std::size_t wordLength = std::strcspn(line, " ");
    CopyCut(word, line, wordLength, CONSOLE_WORD_SIZE);
    const char* rest = line + wordLength;
    while (*rest == ' ')
        rest++;
    CopyCut(argument, rest, std::strlen(rest), CONSOLE_ARGUMENT_SIZE);
}

// Empty words in the list count as positions too. For the list "a.b.a" and the word "A", run is
// called with 0 and then 2, and the result is 2. A null list gives 0.
int ForEachMatchingCommand(const char* list, const char* word, void (*run)(int position, void* context), void* context)
{
    if (!list)
        return 0;
    int matches = 0, position = 0;
    for (const char* at = list;; position++) {
        std::size_t length = std::strcspn(at, ".");
        char listWord[CONSOLE_MATCH_LENGTH + 1];
        CopyCut(listWord, at, length, sizeof(listWord));
        // Both sides are compared over their first 63 characters at most, so longer words that
        // agree that far count as equal.
        if (strncasecmp(listWord, word, CONSOLE_MATCH_LENGTH) == 0) {
            matches++;
            run(position, context);
        }
        // The end is tested after the comparison, so that the last word, which has no '.' after
        // it, is still tried, and before the step, which would otherwise pass the terminating
        // zero.
        if (at[length] == 0)
            break;
        at += length + 1;
    }
    return matches;
}

// A name's index is its unit type number: "APC" is 0 and "JEEP" is 1. Names can't be reordered or
// removed without changing what is made, and "END" has to stay last because the search stops
// there.
static const char* const creatableUnits[] = {
    "APC",
    "JEEP",
    "DRAGOON",
    "SLAYER",
    "HOVERTANK",
    "MISSILETANK",
    "MOBILESAM",
    "GLADIATOR",
    "OTTER",
    "MOBILERADAR",
    "STEALTHLASER",
    "MASH",
    "MOLEBOMB",
    "LANDINGCRAFT",
    "PATROLBOAT",
    "DESTROYER",
    "BATTLESHIP",
    "MINESWEEPER",
    "SUBMARINE",
    "EAGLE",
    "GUNSHIP",
    "TRANSPORTCHOPPER",
    "AVENGER",
    "SPYPLANE",
    "STEALTHBOMBER",
    "INFANTRY",
    "BAZOOKATROOP",
    "GRENADIER",
    "EMTROOP",
    "SAPPER",
    "CONSTRUCTOR",
    "SPECIALFORCES",
    "HACKER",
    "CLONINGFACILITY",
    "HELICOPTERPAD",
    "AIRFIELD",
    "HARBOUR",
    "ADVANCEDHELIPAD",
    "GUARDTOWER",
    "LASEROUTPOST",
    "ANTIMISSILETURRET",
    "SANDBAGWALL",
    "FORCEFIELD",
    "COMMANDCENTRE",
    "RADARSTATION",
    "REPAIRDEPOT",
    "??",
    "WARHORSE",
    "SCOUTDRONE",
    "MK1WALKER",
    "MK4WALKER",
    "ATTACKDRONE",
    "MK3WALKER",
    "ASSAULTLASER",
    "STEALTHTRANSPORT",
    "SENTINEL",
    "BANSHEE",
    "REPAIRVEHICLE",
    "HYDROFOIL",
    "SKIFF",
    "CORVETTE",
    "DREADNOUGHT",
    "SEEKER",
    "HUNTER",
    "HUNTERKILLER",
    "BIRDOFPREY",
    "SHUTTLE",
    "PHOENIX",
    "RECONFLYER",
    "DEVASTATOR",
    "LIGHTDROID",
    "BATTLEDROID",
    "HEAVYDROID",
    "INFERNODROID",
    "DEMOLITIONDRONE",
    "CONSTRUCTOBOT",
    "ELIMINATOR",
    "AGENT",
    "ROBOTMAINTENANCE",
    "LANDINGPAD",
    "HANGAR",
    "DOCKS",
    "ADVANCEDLANDINGPAD",
    "DEFENCEPOST",
    "LASERTURRET",
    "SAMTURRET",
    "LASERFENCE",
    "REPULSORFIELD",
    "COMMANDCOMPLEX",
    "LISTENINGPOST",
    "QORNREPAIRDEPOT",
    "MISSILESILO",
    "COMPUTERCENTRE",
    "END",
};

// "END" itself is never found, since the loop ends before comparing it with the name.
i32 FindCreatableUnit(const char* name)
{
    for (i32 t = 0; std::strcmp(creatableUnits[t], "END") != 0; t++)
        if (strcasecmp(creatableUnits[t], name) == 0)
            return t;
    return -1;
}

// Mines belong to player 0 and are not passed to AddNewUnitToAI, unlike the other creatable units.
// When no unit can be added, nothing happens.
static void MakeMine(u8 type, i32 x, i32 y, i32 height, int tilt)
{
    UnitType* mine = AddNewUnit(type, 0, x, y, height, 0, 0, 0);
    if (!mine)
        return;
    mine->fuel = 1;
    if (tilt)
        SetUnitGroundTilt(mine);
}

static void MakeCreatable(u8 type, i32 x, i32 y, i32 height)
{
    const UnitInfoType& row = unitInfo[type];
    // The ground is worked ten times with the same height and step before the building is added,
    // so the unit is placed on the finished site.
    if (row.category == CATEGORY_BUILDING)
        for (int pass = 0; pass < FLATTEN_PASSES; pass++)
            FlattenBuildingSite(x, y, type, height, FLATTEN_STEP);
    // The given height is that of the ground, so an aircraft starts its type's altitude above it.
    if (row.category == CATEGORY_AIR)
        height += row.altitude;
    UnitType* unit = AddNewUnit(type, 1, x, y, height, 0, 0, 0);
    if (!unit)
        return;
    if (row.category == CATEGORY_BUILDING)
        AddBuildingBoundary(unit);
    if (row.category == CATEGORY_AIR)
        unit->padSlot = 0;
    // The AI is told last, when the boundary or pad slot of the unit is already set.
    AddNewUnitToAI(unit);
}

void CreateUnitCommand(const char* name, i32 x, i32 y, i32 height)
{
    if (x == -1)
        return;
    // The two mine names are not in the creatable table, so they must be matched before the table
    // is searched.
    if (strcasecmp(name, "LANDMINE") == 0)
        return MakeMine(UTYPE_LANDMINE, x, y, height, 1);
    if (strcasecmp(name, "SEAMINE") == 0)
        return MakeMine(UTYPE_SEAMINE, x, y, height, 0);
    i32 type = FindCreatableUnit(name);
    if (type >= 0)
        MakeCreatable((u8)type, x, y, height);
}

// A command that waits for the game thread, with the cursor point of the
// moment it was typed.
struct QueuedCommandType {
    int position;
    // A copy, because the argument RunCommand receives lies in a local buffer of
    // ExecuteConsoleCommand, which is gone by the time the queue is applied.
    char argument[CONSOLE_ARGUMENT_SIZE];
    MapPointType point;
};

// Guards commandQueue, which is filled where lines are typed and emptied on the game thread.
static std::mutex commandQueueMutex;
static std::vector<QueuedCommandType> commandQueue;

// Levels stay between -3 and 3: raising a 3 or lowering a -3 changes nothing, while a -3 can still
// be raised to -2.
static void RaiseLevel(i8* level)
{
    if (*level < UPGRADE_LIMIT)
        (*level)++;
}

static void LowerLevel(i8* level)
{
    if (*level > -UPGRADE_LIMIT)
        (*level)--;
}

// The sides are fixed as player 1 and player 2, which relies on RunCommand queueing only in games
// against the computer. A position without a case does nothing.
static void ApplyCommand(const QueuedCommandType& command)
{
    PlayerType& ours = players[1];
    PlayerType& theirs = players[2];
    switch (command.position) {
    case COMMAND_MAKE_UNIT:
        CreateUnitCommand(command.argument, command.point.x, command.point.y, command.point.height);
        break;
    case COMMAND_FAST_FACTORIES:
        gameSpeed = 1;
        break;
    case COMMAND_MISSILE_OVERRIDE:
        // The override takes the jeep's model. A jeep row without a model name clears the override
        // instead of searching with a null name.
        missileOverrideObject = unitInfo[UTYPE_JEEP].modelName ? qmtFindObject(unitInfo[UTYPE_JEEP].modelName)
                                                               : nullptr;
        break;
    case COMMAND_ALL_TYPES:
        std::fill_n(missionPlayers[1].buildable, AVAILABLE_TYPE_COUNT, (u8)1);
        break;
    case COMMAND_INVULNERABLE:
        // A toggle, so giving the command a second time undoes it.
        ours.invulnerable = !ours.invulnerable;
        break;
    case COMMAND_FUNDS:
        if (localPlayerRecord)
            localPlayerRecord->resources += FUNDS_STEP;
        break;
    case COMMAND_ARMOUR_UP:
        RaiseLevel(&ours.armourLevel);
        break;
    case COMMAND_ENEMY_ARMOUR_DOWN:
        LowerLevel(&theirs.armourLevel);
        break;
    case COMMAND_SPEED_UP:
        RaiseLevel(&ours.speedLevel);
        break;
    case COMMAND_ENEMY_SPEED_DOWN:
        LowerLevel(&theirs.speedLevel);
        break;
    case COMMAND_FIREPOWER_UP:
        RaiseLevel(&ours.firepowerLevel);
        break;
    case COMMAND_ENEMY_FIREPOWER_DOWN:
        LowerLevel(&theirs.firepowerLevel);
        break;
    }
}

// The queue is swapped out under the lock and applied after it is released, so typing never waits
// for unit creation. A command queued meanwhile is left for the next call.
void ApplyConsoleCommands()
{
    std::vector<QueuedCommandType> due;
    {
        std::lock_guard<std::mutex> lock(commandQueueMutex);
        due.swap(commandQueue);
    }
    for (const QueuedCommandType& command : due)
        ApplyCommand(command);
}

void ClearConsoleCommands()
{
    std::lock_guard<std::mutex> lock(commandQueueMutex);
    commandQueue.clear();
    missileOverrideObject = nullptr;
}

int QueuedConsoleCommands()
{
    std::lock_guard<std::mutex> lock(commandQueueMutex);
    return (int)commandQueue.size();
}

// The cursor's map point is read now, since the mouse may have moved before the game thread
// applies the command.
static void QueueCommand(int position, const char* argument)
{
    QueuedCommandType command = {position, {}, mouseMapPoint};
    CopyCut(command.argument, argument, std::strlen(argument), sizeof(command.argument));
    std::lock_guard<std::mutex> lock(commandQueueMutex);
    commandQueue.push_back(command);
}

// The commands that leave the simulation alone run at once; the others
// act only against the computer and wait for the game thread.
static void RunCommand(int position, void* context)
{
    const char* argument = (const char*)context;
    switch (position) {
    case COMMAND_WIDE_ZOOM:
        wideZoom = 1;
        return;
    case COMMAND_CHEAT_KEYS:
        cheatKeys = 1;
        return;
    case COMMAND_FOG_OFF:
        fogOfWar = 0;
        return;
    case COMMAND_SOUND_TEST:
        OpenSoundTestDialog();
        return;
    case COMMAND_TEXT_TEST:
        OpenTextTestDialog();
        return;
    }
    // Positions not handled above end here, and outside a game against the computer they are
    // dropped without a message.
    if (IsComputerGame())
        QueueCommand(position, argument);
}

// The argument buffer is handed to RunCommand as its context and is valid only during this call. A
// word listed twice runs at both of its positions.
i32 ExecuteConsoleCommand(const char* line)
{
    char word[CONSOLE_WORD_SIZE], argument[CONSOLE_ARGUMENT_SIZE];
    SplitConsoleLine(line, word, argument);
    ForEachMatchingCommand(gameText[CONSOLE_COMMAND_TEXT], word, RunCommand, argument);
    return 0;
}
