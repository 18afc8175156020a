/*
 * Runs the hacks of units sitting in enemy buildings and sets up the global effects that some
 * hacks start. A hacker keeps its type, progress, duration and percent in its four special words;
 * InitHackAction sets them, PollHackAction advances them once per call and passes control to the
 * poll of the type, and StopHackAction ends the hack. Money hacks also use words of the building,
 * while research progress belongs to the player and is shared by all that player's hackers.
 * InitHacking must come before any effect is added, since it makes the list and installs the fill.
 */
#include "orders/hack.h"

#include "session/debriefstats.h"
#include "session/gameframe.h"
#include "session/globals.h"
#include "session/players.h"
#include "orders/actions.h"
#include "world/unitparams.h"
#include "orders/globaleffects.h"
#include "orders/units.h"
#include "platform/debug.h"
#include "platform/dx_sound.h"
#include "platform/gametext.h"
#include "platform/ringlist.h"
#include "platform/textstr.h"
#include "platform/textformat.h"
#include "session/mailbox.h"
#include "ui/message.h"
#include "unitinfo/sides.h"
#include "world/level.h"
#include "world/unitaction.h"
#include "world/units.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

const char* hackTypeNames[HACK_TYPE_COUNT];

// Paired with hackTypeNames by index, so the order of the entries matters.
static const i32 hackTypeTexts[HACK_TYPE_COUNT] = {
    TEXTSTR_HACK_MONEY,
    TEXTSTR_HACK_DEF,
    TEXTSTR_HACK_OFF,
    TEXTSTR_HACK_INTEL,
    TEXTSTR_HACK_RESEARCH,
    TEXTSTR_HACK_INFO,
    TEXTSTR_HACK_COMANDEER,
    TEXTSTR_HACK_DEGRADE,
    TEXTSTR_HACK_VIRUS,
    TEXTSTR_HACK_SHORT_UPGRADE_ARMOUR,
    TEXTSTR_HACK_UPGRADE_SPEED,
    TEXTSTR_HACK_UPGRADE_DAMAGE,
    TEXTSTR_HACK_DEGRADE_ARMOUR,
    TEXTSTR_HACK_DEGRADE_SPEED,
    TEXTSTR_HACK_DEGRADE_DAMAGE,
};

// Returns 0 when the list's root cannot be made; the counts, names and fill hook are then left
// untouched.
int InitHacking()
{
    globalEffectList = NewRingRoot<GlobalEffectType>("Global effect dummy head");
    if (!globalEffectList) {
        DebugPrintf("InitHacking: Out of memory effect list head\n");
        return 0;
    }
    globalEffectCount = 0;
    std::memset(playerEffectCounts, 0, sizeof(playerEffectCounts));
    globalEffectHooks.fill = FillGlobalEffect;
    for (i32 i = 0; i < HACK_TYPE_COUNT; i++)
        hackTypeNames[i] = GameTextOf(hackTypeTexts[i]);
    lastTransportFrame = 0;
    return 1;
}

void ShutdownHacking()
{
    // The effects go first, while the root they hang on still exists.
    DeleteAllGlobalEffects();
    FreeRing(globalEffectList);
    globalEffectHooks.fill = nullptr;
}

enum : i32 {
    ACTION_HACKING = 22,
    HACK_STEP_FRAMES = 32,
    HACK_MONEY_STEP = 50,
    EMJAM_FRAMES = 1200,
    TIMED_HACK_FRAMES = 3600,
    RADAR_JAM_FRAMES = 600,
    TECH_LEVEL_TOP = 3,
    TECH_STEP = 375,
    UPGRADE_STEP = 187,
    DEGRADE_STEP = 375,
    ATTRIBUTE_LEVEL_TOP = 3,
    ATTRIBUTE_LEVEL_BOTTOM = -3,
    TECH_SAMPLE = 349,
    RESEARCH_SAMPLE = 134,
    RESEARCH_SAMPLE_FREQUENCY = 7000,
    SENDER_NUMBER_MODULO = 9999,
    SENDER_NAME_SIZE = 64,
    MAIL_TEXT_SIZE = 256,
};

// The hacker's four words of its own, and the same words of a hacked building.
enum : int { HACKER_TYPE, HACKER_PROGRESS, HACKER_DURATION, HACKER_PERCENT };
// These share their numbers with the hacker's words: word 1 is the progress in a hacker but the
// number of hackers in a building. The unit passed to Word decides the meaning.
enum : int { BUILDING_MONEY, BUILDING_HACKERS, BUILDING_MONEY_START };

// Divides the durations and is added to research progress. At least 1, so a speed of 0 neither
// divides by zero nor stops the research.
static i32 HackRate()
{
    return hackSpeed > 0 ? hackSpeed : 1;
}

static i32& Word(UnitType* unit, int word)
{
    return unit->special[word];
}

static int IsLocal(i32 player)
{
    return player == localPlayer;
}

static void SendHackMail(const UnitType* hacker, i32 subject, const char* body)
{
    const PlayerType& owner = players[hacker->owner];
    char sender[SENDER_NAME_SIZE];
    const char* title = GameTextOf(owner.hardwareType == SIDE_HUMAN ? TEXTSTR_HACKER : TEXTSTR_AGENT);
    // The number is only for show and may repeat: guid 20005 gives 20005 - 2 * 9999 = 7.
    std::snprintf(sender, sizeof(sender), "%s #%d", title ? title : "", (i32)(hacker->guid % SENDER_NUMBER_MODULO));
    const char* subjectText = GameTextOf(subject);
    AddEMail(sender, owner.name, subjectText ? subjectText : "", body);
}

// The mail's body: the game text used as a format with the values of the
// kinds given.
static void SendFormattedMail(const UnitType* hacker, i32 subject, i32 body, const char* kinds, ...)
{
    char text[MAIL_TEXT_SIZE];
    va_list args;
    va_start(args, kinds);
    FormatGameTextV(text, sizeof(text), GameTextOf(body), kinds, args);
    va_end(args);
    SendHackMail(hacker, subject, text);
}

// The building the hacker sits in, or null when it is gone.
static UnitType* HackedBuilding(UnitType* hacker)
{
    return FindActionTarget(hacker);
}

// Does nothing when the building is gone, so a hacker can be stopped after losing it.
static void CountHacker(UnitType* hacker, i32 change)
{
    if (UnitType* building = HackedBuilding(hacker))
        Word(building, BUILDING_HACKERS) += change;
}

// Sets all four words except the duration, which only the types that use it set. Upgrade and
// degrade hacks need none, as their progress is kept with the player.
void InitHackAction(UnitType* hacker, i32 hackType)
{
    hacker->action = ACTION_HACKING;
    Word(hacker, HACKER_TYPE) = hackType;
    Word(hacker, HACKER_PROGRESS) = 0;
    switch (hackType) {
    case HACK_MONEY: {
        CountHacker(hacker, 1);
        UnitType* building = HackedBuilding(hacker);
        // Tested after the hacker has been counted, so a count of 1 means the first one in; those
        // who join later bring no second mail.
        if (building && IsLocal(hacker->owner) && Word(building, BUILDING_HACKERS) == 1)
            SendFormattedMail(hacker, TEXTSTR_HACKSUB_MONEY, TEXTSTR_HACKMSG_MONEY, "d",
                              Word(building, BUILDING_MONEY));
        DebugPrintf("Started HACK_MONEY\n");
        break;
    }
    case HACK_STEAL:
        CountHacker(hacker, 1);
        // For this type the word holds the money stolen so far, not a time.
        Word(hacker, HACKER_DURATION) = 0;
        DebugPrintf("Started HACK_STEAL\n");
        break;
    case HACK_EMJAM:
        // A higher hack speed shortens the round: 1200 frames at speed 3 become 400.
        Word(hacker, HACKER_DURATION) = EMJAM_FRAMES / HackRate();
        DebugPrintf("Started HACK_EMJAM\n");
        break;
    case HACK_INTELLIGENCE:
        Word(hacker, HACKER_DURATION) = TIMED_HACK_FRAMES / HackRate();
        DebugPrintf("Started HACK_INTELLIGENCE\n");
        break;
    case HACK_TECHNOLOGY:
        DebugPrintf("Started HACK_TECHNOLOGY\n");
        break;
    case HACK_BERSERKER:
        Word(hacker, HACKER_DURATION) = TIMED_HACK_FRAMES / HackRate();
        DebugPrintf("Started HACK_BERSERKER\n");
        break;
    default:
        if (hackType < HACK_UPGRADEARMOUR || hackType > HACK_DEGRADEFIREPOWER)
            DebugPrintf("InitHackAction: Unsupported hack type %d\n", hackType);
        break;
    }
    Word(hacker, HACKER_PERCENT) = 0;
}

// Must be called while the type word still holds the hack, since the type decides whether the
// building's count is lowered.
void StopHackAction(UnitType* hacker)
{
    i32 type = Word(hacker, HACKER_TYPE);
    // Indexed by hack type; the null entries have no text and fall through to the next test.
    static const char* const stopped[] = {"Stopped HACK_MONEY\n",
                                          "Stopped HACK_STEAL\n",
                                          "Stopped HACK_EMJAM\n",
                                          "Stopped HACK_INTELLIGENCE\n",
                                          nullptr,
                                          nullptr,
                                          "Stopped HACK_TECHNOLOGY\n",
                                          nullptr,
                                          "Stopped HACK_BERSERKER\n"};
    if (type == HACK_MONEY || type == HACK_STEAL)
        CountHacker(hacker, -1);
    if (type >= 0 && type <= HACK_BERSERKER && stopped[type])
        DebugPrintf("%s", stopped[type]);
    else if (type < HACK_UPGRADEARMOUR || type > HACK_DEGRADEFIREPOWER)
        DebugPrintf("StopHackAction: Unsupported hack type %d\n", GetUnitParam(hacker, 0));
    Word(hacker, HACKER_TYPE) = 0;
    hacker->action = 0;
}

// Derived from the frame counter alone, so all machines get the same value in the same frame
// without drawing from a shared generator, and two calls in one frame with the same n agree. Frame
// 5 gives 5 ^ 10 = 15, raised to 16; with n = 9 the result is 16 % 10 = 6.
i32 HackRandom(i32 n)
{
    u32 f = (u32)gframecount.load();
    u32 s = f ^ (f << 1);
    if (!(s & 0x80000000u))
        s += 1;
    else if (s == 0x80000000u)
        s = 0;
    return (i32)s % (n + 1);
}

// 1 on the frames where the hack takes a step.
static int TakesStep(UnitType* hacker)
{
    // Progress is raised before this is asked, so a fresh hack takes its first step on the 32nd
    // poll, not at once.
    return Word(hacker, HACKER_PROGRESS) % HACK_STEP_FRAMES == 0;
}

static i32 Percent(i64 part, i64 whole)
{
    // The 64-bit part keeps the multiplication by 100 from overflowing, and an empty whole gives 0
    // instead of dividing by zero.
    return whole > 0 ? (i32)(part * 100 / whole) : 0;
}

static void GainHackedMoney(i32 owner)
{
    players[owner].resources += HACK_MONEY_STEP;
    debriefStats[owner].cashStolen += HACK_MONEY_STEP;
}

// A drained centre stops its hackers before they take a step from it.
static int IsDrained(UnitType* hacker, UnitType* building)
{
    // Less than one step of 50 counts as drained, as does a building that is gone.
    if (building && Word(building, BUILDING_MONEY) >= HACK_MONEY_STEP)
        return 0;
    StopHackAction(hacker);
    return 1;
}

static void PollMoneyHack(UnitType* hacker)
{
    UnitType* building = HackedBuilding(hacker);
    if (IsDrained(hacker, building) || !TakesStep(hacker))
        return;
    Word(hacker, HACKER_PROGRESS) = 0;
    i32& money = Word(building, BUILDING_MONEY);
    money -= HACK_MONEY_STEP;
    // A rest too small for another step is dropped: 120 goes to 70, then to 20, which becomes 0,
    // and the owner has gained 100.
    if (money < HACK_MONEY_STEP)
        money = 0;
    GainHackedMoney(hacker->owner);
    Word(hacker, HACKER_PERCENT) = 100 - Percent(money, Word(building, BUILDING_MONEY_START));
    // Stops this hacker in the same frame that empties the building; the others there stop at
    // their own next poll.
    IsDrained(hacker, building);
}

// The player the steal, jam and virus hacks act against: the building's
// former owner when that is a player of the game; -1, logged, otherwise.
static i32 Victim(UnitType* hacker)
{
    UnitType* building = HackedBuilding(hacker);
    i32 victim = building ? building->formerOwner : -1;
    if (victim >= 0 && victim < playerCount && victim < MAX_PLAYERS)
        return victim;
    DebugPrintf("Victim: The hacked building has no former owner in the game (%d)\n", victim);
    return -1;
}

static void PollStealHack(UnitType* hacker)
{
    if (!TakesStep(hacker))
        return;
    i32 victim = Victim(hacker);
    if (victim < 0)
        return;
    Word(hacker, HACKER_PROGRESS) = 0;
    PlayerType& loser = players[victim];
    // Strictly more than 50, so the victim always keeps something. When there is too little the
    // hack goes on and tries again at the next step.
    if (loser.resources > HACK_MONEY_STEP) {
        loser.resources -= HACK_MONEY_STEP;
        GainHackedMoney(hacker->owner);
        Word(hacker, HACKER_DURATION) += HACK_MONEY_STEP;
    }
    i32 stolen = Word(hacker, HACKER_DURATION);
    // The share of the loot in loot and remaining cash together: 200 stolen with 600 left gives
    // 25.
    Word(hacker, HACKER_PERCENT) = Percent(stolen, (i64)stolen + loser.resources);
}

// Stopping and starting again clears the progress and percent, so the timed hacks run round after
// round until something else stops them.
static void RestartHack(UnitType* hacker, i32 type)
{
    StopHackAction(hacker);
    InitHackAction(hacker, type);
}

// The timed hacks: a round's percent, and 1 when the round is over.
static int RoundEnds(UnitType* hacker)
{
    i32 progress = Word(hacker, HACKER_PROGRESS), duration = Word(hacker, HACKER_DURATION);
    Word(hacker, HACKER_PERCENT) = Percent(progress, duration);
    return progress >= duration;
}

static void PollJamHack(UnitType* hacker)
{
    if (!RoundEnds(hacker))
        return;
    i32 victim = Victim(hacker);
    // Sets the jam to its full length instead of adding to it, so several hackers do not pile it
    // up.
    if (victim >= 0)
        players[victim].emJam = RADAR_JAM_FRAMES;
    RestartHack(hacker, HACK_EMJAM);
}

// Every machine starts the reveal at the same vertex, with the hacker's
// owner in its third word; that owner's own view walks its fog from there.
static void RevealUnseenSpot(UnitType* hacker)
{
    // Counts the vertices, one more than the tiles in each direction.
    i32 row = level.width + 1, n = row * (level.height + 1);
    if (n < 2 || level.width < 1)
        return;
    // Gives 1 to n - 1, leaving out vertex 0. On a map 128 wide a row has 129 vertices, so 300
    // means column 42 of row 2.
    i32 start = HackRandom(n - 2) + 1;
    AddGlobalEffect(GLOBAL_EFFECT_REVEAL, start % row, start / row, hacker->owner);
    // The effect above is added on every machine; only the mail is for the owner's.
    if (!IsLocal(hacker->owner))
        return;
    const char* body = GameTextOf(TEXTSTR_HACKMSG_INTEL1);
    SendHackMail(hacker, TEXTSTR_HACKSUB_INTEL, body ? body : "");
}

static void PollIntelligenceHack(UnitType* hacker)
{
    if (!RoundEnds(hacker))
        return;
    DebugPrintf("HACK_INTELLIGENCE activated\n");
    RevealUnseenSpot(hacker);
    RestartHack(hacker, HACK_INTELLIGENCE);
}

static void PollBerserkerHack(UnitType* hacker)
{
    if (!RoundEnds(hacker))
        return;
    DebugPrintf("HACK_BERSERKER\n");
    i32 victim = Victim(hacker);
    if (victim >= 0) {
        // Added before the test for the local player, so the virus breaks out on every machine
        // alike.
        AddGlobalEffect(GLOBAL_EFFECT_BERSERKER, victim);
        if (IsLocal(hacker->owner))
            SendFormattedMail(hacker, TEXTSTR_HACKSUB_VIRUS, TEXTSTR_HACKMSG_VIRUS, "s",
                              (const char*)players[victim].name);
    }
    RestartHack(hacker, HACK_BERSERKER);
}

static void PollTechnologyHack(UnitType* hacker)
{
    PlayerType& owner = players[hacker->owner];
    if (TakesStep(hacker)) {
        owner.techProgress += HackRate();
        // Each level takes longer: more than 375 points from level 0, more than 750 from level 1.
        // At rate 1 the first takes 376 steps of 32 frames.
        if (owner.techProgress > (owner.techLevel + 1) * TECH_STEP) {
            owner.techProgress = 0;
            if (owner.techLevel < TECH_LEVEL_TOP) {
                owner.techLevel++;
                if (IsLocal(hacker->owner))
                    PlaySoundEffect(TECH_SAMPLE, 0, 100, -1, -1, 0);
            } else {
                // At the top level the points are gathered once more before the hack stops. The
                // return keeps the percent of the ended hack from being written.
                StopHackAction(hacker);
                return;
            }
        }
    }
    Word(hacker, HACKER_PERCENT) = Percent(owner.techProgress, (owner.techLevel + 1) * TECH_STEP);
}

// 0 is armour, 1 speed and 2 firepower, the order of the hack types from which PollHackAction
// subtracts the first.
static i8* AttributeLevel(PlayerType& player, i32 attribute)
{
    i8* levels[] = {&player.armourLevel, &player.speedLevel, &player.firepowerLevel};
    return levels[attribute];
}

static void PlayResearchSample()
{
    PlaySoundEffect(RESEARCH_SAMPLE, 0, 100, -1, -1, RESEARCH_SAMPLE_FREQUENCY);
}

static void PollUpgradeHack(UnitType* hacker, i32 attribute)
{
    PlayerType& owner = players[hacker->owner];
    i8* level = AttributeLevel(owner, attribute);
    i32& progress = owner.upgradeProgress[attribute];
    if (TakesStep(hacker)) {
        progress += HackRate();
        // A level below 0 costs as much as level 0, so lost levels are won back at the lowest
        // price. At rate 10 that is 19 steps, as 190 is the first value over 187.
        if (progress > ((*level < 0 ? 0 : *level) + 1) * UPGRADE_STEP) {
            progress = 0;
            if (*level < ATTRIBUTE_LEVEL_TOP)
                (*level)++;
            if (IsLocal(hacker->owner)) {
                const char* text = GameTextOf(TEXTSTR_HACKSUB_RESEARCH);
                ShowMessage("%s", text ? text : "");
                PlayResearchSample();
            }
        }
    }
    Word(hacker, HACKER_PERCENT) = Percent(progress, ((*level < 0 ? 0 : *level) + 1) * UPGRADE_STEP);
}

// Every other player not allied with the owner loses a level; 1 when one fell.
static int DegradeOthers(i32 owner, i32 attribute)
{
    int fell = 0;
    for (i32 p = 1; p < playerCount && p < MAX_PLAYERS; p++) {
        i8* level = AttributeLevel(players[p], attribute);
        // The alliance is read from the owner's side, and nobody falls below -3.
        if (p == owner || players[owner].allies[p] || *level <= ATTRIBUTE_LEVEL_BOTTOM)
            continue;
        (*level)--;
        fell = 1;
    }
    return fell;
}

static void PollDegradeHack(UnitType* hacker, i32 attribute)
{
    i32& progress = players[hacker->owner].degradeProgress[attribute];
    if (TakesStep(hacker)) {
        progress += HackRate();
        // The price is the same at every round, whatever the others' levels: at rate 5 it takes 76
        // steps to pass 375.
        if (progress > DEGRADE_STEP) {
            progress = 0;
            if (DegradeOthers(hacker->owner, attribute) && IsLocal(hacker->owner)) {
                const char* text = GameTextOf(TEXTSTR_HACKSUB_DEGRADE);
                ShowMessage("%s", text ? text : "");
                PlayResearchSample();
            }
        }
    }
    Word(hacker, HACKER_PERCENT) = Percent(progress, DEGRADE_STEP);
}

void PollHackAction(UnitType* hacker)
{
    // Raised before the dispatch for every type; the step and round tests count on it.
    Word(hacker, HACKER_PROGRESS)++;
    i32 type = Word(hacker, HACKER_TYPE);
    switch (type) {
    case HACK_MONEY:
        PollMoneyHack(hacker);
        break;
    case HACK_STEAL:
        PollStealHack(hacker);
        break;
    case HACK_EMJAM:
        PollJamHack(hacker);
        break;
    case HACK_INTELLIGENCE:
        PollIntelligenceHack(hacker);
        break;
    case HACK_TECHNOLOGY:
        PollTechnologyHack(hacker);
        break;
    case HACK_BERSERKER:
        PollBerserkerHack(hacker);
        break;
    case HACK_UPGRADEARMOUR:
    case HACK_UPGRADESPEED:
    case HACK_UPGRADEFIREPOWER:
        PollUpgradeHack(hacker, type - HACK_UPGRADEARMOUR);
        break;
    case HACK_DEGRADEARMOUR:
    case HACK_DEGRADESPEED:
    case HACK_DEGRADEFIREPOWER:
        PollDegradeHack(hacker, type - HACK_DEGRADEARMOUR);
        break;
    default:
        DebugPrintf("PollHackAction: Unsupported hack type %d\n", type);
        break;
    }
}
