// Walkers of the campaign: four that run a fixed path across the map, and
// nine that break out of the scenery.
#include "orders/scripted_walkers.h"

#include "ai/aiunits.h"
#include "ai/ai.h"
#include "session/gameframe.h"
#include "orders/actions.h"
#include "orders/scripted_common.h"
#include "world/unitaction.h"
#include "platform/debug.h"
#include "platform/random.h"
#include "session/camera.h"
#include "weapons/animfx.h"
#include "world/heights.h"
#include "world/hosting.h"
#include "world/level.h"
#include "world/scenery.h"
#include "world/units.h"

#include <cstdlib>

enum : i32 {
    RUNNERS = 4,
    RUNNER_TYPE = 97,
    RUNNER_OWNER = 0,
    // Given in milliseconds and turned into frames, as the release words are compared with
    // gframecount.
    RUN_RELEASE_FRAMES = 6000 / SCRIPTED_MS_PER_FRAME,
    RUN_NEAR = 1500,
    RUN_ESCAPE_NEAR = 1023,
    RUN_WAIT_POLLS = 200,
    RUN_RESEND_FRAMES = 40,
    RUN_ESCAPE_FLAG = 7,
    RUN_ALL_LOST_FLAG = 8,
    MAX_PATH_POINTS = 17,
};

// Words of the runs: release frames, releases made, then per walker its
// GUID (0 once it has escaped or is lost), the point it heads for and the
// polls it has waited, and the losses.
enum : int { RUN_RELEASE, RUN_RELEASED = 4, RUN_GUID, RUN_POINT = 9, RUN_WAITED = 13, RUN_LOSSES = 17 };

// The count must match the points listed: unused entries are zero, so a larger count would send a
// walker to (0, 0). The wait point is an index into the points.
struct RunPathType {
    i32 count;     // of points
    i32 waitPoint; // where the walker waits before it goes on
    i32 points[MAX_PATH_POINTS][2];
};

// clang-format off
static const RunPathType basePaths[2] = {
    {14, 7, {{117244, 678}, {117253, 38603}, {116476, 39393}, {77984, 39430}, {77327, 40228},
             {77318, 71174}, {79390, 71198}, {79902, 79579}, {79390, 81401}, {77354, 81401},
             {77354, 91623}, {24773, 91623}, {24112, 92440}, {24112, 129852}}},
    {17, 8, {{117244, 678}, {117253, 38603}, {116476, 39393}, {77984, 39430}, {77327, 40228},
             {77327, 71174}, {83748, 71174}, {84446, 71879}, {84958, 79341}, {84446, 81371},
             {81328, 81371}, {81328, 85479}, {77332, 85479}, {77354, 91623}, {24773, 91623},
             {24112, 92440}, {24112, 129852}}},
};
// clang-format on

// Walkers 2 and 3 take the paths of walkers 0 and 1 but for these points.
struct RunDetourType {
    i32 walker, point;
    i32 at[2];
};
// Walker 2 follows path 0, whose wait point is 7, so it waits at (79902, 75251) while walker 0
// waits at (79902, 79579). Walkers 1 and 3 are kept apart in the same way at point 8.
static const RunDetourType runDetours[] = {{2, 6, {79390, 71174}}, {2, 7, {79902, 75251}}, {3, 8, {84958, 74986}}};

static const RunPathType& RunPath(i32 walker)
{
    return basePaths[walker % 2];
}

// Goals must be read through here and not from the path itself, or walkers 2 and 3 lose their
// detours.
static const i32* RunPoint(i32 walker, i32 point)
{
    for (const RunDetourType& detour : runDetours)
        if (detour.walker == walker && detour.point == point)
            return detour.at;
    return RunPath(walker).points[point];
}

// Walker 0 is due at once and each later one RUN_RELEASE_FRAMES after the one before. Only the
// release words are set; the stepping code counts on the others starting at zero.
void FillWalkerRuns(GlobalEffectType* effect, const i32*)
{
    effect->data[RUN_RELEASE] = (i32)gframecount;
    for (int i = 1; i < RUNNERS; i++)
        effect->data[RUN_RELEASE + i] = effect->data[RUN_RELEASE + i - 1] + RUN_RELEASE_FRAMES;
}

// Releases at most one walker per call, in order, once its frame has come.
static void ReleaseRunner(GlobalEffectType* effect)
{
    i32 i = effect->data[RUN_RELEASED];
    if (i < 0 || i >= RUNNERS || (i32)gframecount < effect->data[RUN_RELEASE + i])
        return;
    // Counted before the walker is created, so a failed creation is logged once and skipped rather
    // than tried again on the next poll.
    effect->data[RUN_RELEASED]++;
    const i32* start = RunPoint(i, 0);
    UnitType* walker = AddScriptedUnit(RUNNER_TYPE, RUNNER_OWNER, start[0], start[1], UNIT_SPECIALVISIBLE);
    if (!walker) {
        DebugPrintf("PollGlobalEffects: Could not create walker %d\n", i);
        return;
    }
    effect->data[RUN_GUID + i] = (i32)walker->guid;
    // The walker starts at point 0, so its first poll without a route normally finds it there and
    // sends it on to point 1.
    effect->data[RUN_POINT + i] = 0;
}

static void SendRunner(UnitType* walker, const i32* point)
{
    StartUnitMove(ACTION_MOVE, walker, point[0], point[1], (u32)-1, nullptr, nullptr);
}

// Tests a square, edges included: with a reach of 1500, a unit off by 1500 on both axes is still
// within. The difference is taken in 64 bits so that it can't overflow.
static int IsWithin(const UnitType* unit, const i32* point, i32 reach)
{
    return std::llabs((i64)unit->x - point[0]) <= reach && std::llabs((i64)unit->y - point[1]) <= reach;
}

// At the last point the walker leaves the map: 1 when it has gone.
static int RunnerEscapes(UnitType* walker, const i32* point)
{
    // StepRunner already lets a walker through at 1500, but the exit asks for 1023, so one that
    // stops between the two is sent again.
    if (!IsWithin(walker, point, RUN_ESCAPE_NEAR)) {
        SendRunner(walker, point);
        return 0;
    }
    // The 1 returned below makes StepWalkerRuns clear the GUID. Otherwise the next poll would find
    // the walker gone and count it as lost.
    DestroyUnit(walker);
    RaiseMissionFlag(RUN_ESCAPE_FLAG);
    return 1;
}

// One poll of a walker without a route; 1 when it has escaped.
static int StepRunner(GlobalEffectType* effect, i32 i, UnitType* walker)
{
    const RunPathType& path = RunPath(i);
    // A reference into the effect's words, so the increment further down is what carries the
    // progress to the next poll.
    i32& point = effect->data[RUN_POINT + i];
    // A point off the path would read outside the table. The walker is removed without raising the
    // escape flag or counting a loss.
    if (point < 0 || point >= path.count) {
        DebugPrintf("PollGlobalEffects: Walker %d heads for point %d, not on its path\n", i, point);
        DestroyUnit(walker);
        return 1;
    }
    const i32* goal = RunPoint(i, point);
    if (!IsWithin(walker, goal, RUN_NEAR)) {
        // A walker that stopped short gets its order again only on frames divisible by 40, not on
        // every poll.
        if ((i32)gframecount % RUN_RESEND_FRAMES == 0)
            SendRunner(walker, goal);
        return 0;
    }
    if (point == path.count - 1)
        return RunnerEscapes(walker, goal);
    // The first 200 polls at the wait point only count up; the next one sends the walker on. Polls
    // are counted only while it stands within reach without a route.
    if (point == path.waitPoint && effect->data[RUN_WAITED + i] < RUN_WAIT_POLLS) {
        effect->data[RUN_WAITED + i]++;
        return 0;
    }
    point++;
    SendRunner(walker, RunPoint(i, point));
    return 0;
}

// The flag goes up once, on the fourth loss, and the range test then stops the count. A single
// escape therefore keeps the flag from being raised.
static void LoseRunner(GlobalEffectType* effect)
{
    i32& losses = effect->data[RUN_LOSSES];
    if (losses >= 0 && losses < RUNNERS && ++losses == RUNNERS)
        RaiseMissionFlag(RUN_ALL_LOST_FLAG);
}

void StepWalkerRuns(GlobalEffectType* effect)
{
    // Comes before the loop so that a walker released in this call is already counted as running.
    ReleaseRunner(effect);
    i32 running = 0;
    for (i32 i = 0; i < RUNNERS; i++) {
        i32& guid = effect->data[RUN_GUID + i];
        if (!guid)
            continue;
        UnitType* walker = FindLiveUnit((u32)guid);
        // The GUID is cleared together with the loss, so each lost walker is counted once.
        if (!walker) {
            guid = 0;
            LoseRunner(effect);
        } else if (HasNoRouteLeft(walker) && StepRunner(effect, i, walker)) {
            guid = 0;
        } else {
            running++;
        }
    }
    i32 released = effect->data[RUN_RELEASED];
    // With no walker running the effect must still live on while releases are due; it ends only
    // when the release count has left 0 to 3.
    if (!running && (released < 0 || released >= RUNNERS))
        DeleteGlobalEffect(effect);
}

// Walkers out of the scenery ------------------------------------------------

enum : i32 {
    EMERGING = 9,
    EMERGE_SPREAD_MS = 3000,
    EMERGE_OWNER = 2,
    EMERGE_DEBRIS = 10,
    EMERGE_DEBRIS_REACH = 1000,
    EMERGE_DEBRIS_SIZE = 1500,
    EMERGE_SAMPLE = 141,
    EMERGE_SHAKE = 16,
    LIGHT_WALKER = 50,
    HEAVY_WALKER = 56,
};

// Words: the walkers still to come, then their release frames.
enum : int { EMERGE_LEFT, EMERGE_RELEASE };

static const i32 emergePoints[EMERGING][2] = {
    {58368, 32256}, {58112, 35840}, {60928, 32512}, {63232, 36096}, {67072, 32512},
    {66048, 36352}, {66048, 40448}, {70144, 35328}, {71168, 40448},
};
// One character for each emerge point, in the same order: '2' gives the light walker, any other
// the heavy one. Points 0 and 1 thus get light walkers and point 2 a heavy one.
static const char emergeTypes[] = "228228282";

// The first walker is due at once, and each later one a random part of 3000 ms after its
// predecessor. The frames never decrease, which StepEmergingWalkers needs because it tests only
// the next one.
void FillEmergingWalkers(GlobalEffectType* effect, const i32*)
{
    effect->data[EMERGE_LEFT] = EMERGING;
    effect->data[EMERGE_RELEASE] = (i32)gframecount;
    for (int i = 1; i < EMERGING; i++)
        effect->data[EMERGE_RELEASE + i] = effect->data[EMERGE_RELEASE + i - 1] +
                                           (i32)GameRandom(EMERGE_SPREAD_MS) / SCRIPTED_MS_PER_FRAME;
}

// Missing scenery is only logged; the blasts, sound and shake follow all the same.
static void BreakScenery(i32 x, i32 y, i32 index)
{
    ScenicType* scenic = FindScenicAt(x, y);
    if (scenic)
        RemoveScenic(scenic);
    else
        DebugPrintf("** Could not find scenic for walker to emerge from! (%d,%d) l#%d\n", x, y, index);
    i32 ground = GetGroundHeight(&level, x, y);
    for (int i = 0; i < EMERGE_DEBRIS; i++) {
        // Moves the draw to both sides of the centre: 0 becomes -1000 and 1500 becomes 500. All
        // the blasts use the ground height of the centre.
        i32 dx = (i32)GameRandom(2 * EMERGE_DEBRIS_REACH) - EMERGE_DEBRIS_REACH;
        i32 dy = (i32)GameRandom(2 * EMERGE_DEBRIS_REACH) - EMERGE_DEBRIS_REACH;
        StartAnimFX(ANIMFX_EXPLOSION, x + dx, y + dy, ground, 0, 0, 0, EMERGE_DEBRIS_SIZE, EMERGE_DEBRIS_SIZE, 0, 0, 1,
                    1, 0);
    }
    PlayScriptedSample(EMERGE_SAMPLE, x, y);
    RaiseScreenShake(EMERGE_SHAKE);
}

void StepEmergingWalkers(GlobalEffectType* effect)
{
    // The count left gives the walker whose turn it is: 9 left is index 0, 1 left is index 8. At
    // most one emerges per call, so two due on the same frame come out on successive polls.
    i32 index = EMERGING - effect->data[EMERGE_LEFT];
    if (index < 0 || index >= EMERGING) {
        DeleteGlobalEffect(effect);
        return;
    }
    if ((i32)gframecount < effect->data[EMERGE_RELEASE + index])
        return;
    i32 x = emergePoints[index][0], y = emergePoints[index][1];
    BreakScenery(x, y, index);
    u8 type = emergeTypes[index] == '2' ? LIGHT_WALKER : HEAVY_WALKER;
    if (UnitType* walker = AddScriptedUnit(type, EMERGE_OWNER, x, y, 0))
        HandUnitToAI(walker, AISTATE_HUNT);
    // Counts down even when no walker could be added, so one failure doesn't hold up the rest.
    if (--effect->data[EMERGE_LEFT] == 0)
        DeleteGlobalEffect(effect);
}
