/*
 * Steps the animation frame of the walking unit types listed in walkerTables and gives the
 * distance that goes with it. A unit carries its whole state: animSeq is the running cycle,
 * animNext the one asked for, animCount the current frame and animFrame the pose a stop blends
 * from. UpdateWalkerAnim takes one step per call: first the gun moves of one type, then an
 * immediate switch, and otherwise it leaves idle or advances the cycle. A switch empties animNext,
 * so a cycle that ends with no new request falls back to idle.
 */
#include "world/walker.h"

#include "session/gameframe.h"
#include "session/players.h"
#include "unitinfo/unitinfo.h"
#include "world/units.h"

namespace {

enum : int { WALKER_STATES = 5, LONGEST_SPEED_TABLE = 80, DEFAULT_BLEND_BASE = 14, DEFAULT_BLEND_STEPS = 7 };

struct WalkerCycleType {
    u8 first, count;
};

// The cycles are indexed by WalkerAnimType, so their order must follow that enum: idle, walk,
// fire, start, stop. The speeds are indexed by animation frame, not by game frame.
struct WalkerTableType {
    u8 type;
    WalkerCycleType cycles[WALKER_STATES];
    i32 divisor;
    i32 blendBase, blendSteps;
    i32 speedCount;
    i32 speedScale; // percent
    i32 speeds[LONGEST_SPEED_TABLE];
};

// Type 49 walks through frames 20 to 50 and fires through 51 to 58. It lists 51 speeds, so the
// entries from 51 on are zero and the walker stands still while it fires. In each row the stop
// cycle's first frame equals blendBase, so both ways into a stop begin at the same frame.
const WalkerTableType walkerTables[] = {
    {49, {{0, 0}, {20, 31}, {51, 8}, {0, 20}, {0, 8}}, 2, 0, 7, 80, 100, {0,  2,  1,  2,  2,  1,  2,  2,  1,  2,  1,
                                                                          26, 28, 30, 33, 34, 14, 14, 13, 12, 0,  0,
                                                                          -1, -2, 36, 30, 63, 35, 35, 36, 32, 33, 34,
                                                                          34, 52, 52, 48, 14, 13, 11, 11, 32, 33, 35,
                                                                          36, 36, 40, 37, 53, 54, 54}},
    {50, {{50, 0}, {0, 30}, {30, 20}, {50, 21}, {50, 4}}, 3, 50, 4, 71, 180, {11, 16, 8,  9,  8,  9,  9,  9,  34,
                                                                              35, 33, 28, 25, 22, 5,  8,  8,  7,
                                                                              8,  8,  9,  8,  8,  23, 21, 31, 32,
                                                                              30, 28, 12, 0,  0,  0,  0,  0,  0,
                                                                              0,  0,  0,  0,  0,  0,  0,  0,  0,
                                                                              0,  0,  0,  0,  0,  6,  10, 16, 16,
                                                                              19, 18, 5,  7,  7,  8,  8,  9,  9,
                                                                              10, 9,  22, 21, 33, 30, 28, 26}},
    {52, {{13, 0}, {22, 30}, {55, 6}, {14, 8}, {14, 8}}, 1, 14, 7, 62, 100, {0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,
                                                                             0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,
                                                                             23, 22, 23, 23, 23, 24, 22, 24, 23, 22, 22,
                                                                             21, 22, 20, 20, 21, 23, 21, 25, 19, 22, 22,
                                                                             22, 22, 22, 23, 20, 21, 21, 21}},
    {56, {{1, 0}, {22, 30}, {52, 9}, {14, 8}, {14, 8}}, 1, 14, 7, 62, 100, {0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,
                                                                            0,  0,  0,  17, 26, 21, 15, 26, 23, 26, 21,
                                                                            0,  13, 19, 21, 11, 19, 21, 21, 17, 17, 19,
                                                                            19, 19, 17, 19, 0,  8,  15, 15, 15, 17, 17,
                                                                            21, 19, 24, 19, 21, 23, 19, 19}},
};

// Used both as a unit type and, in StepFiringWalker, as the frame at which the guns are down; a
// change here moves both.
enum : u8 { FIRING_WALKER = UTYPE_MK3WKR };

const WalkerTableType* WalkerTableOf(u8 type)
{
    for (const WalkerTableType& table : walkerTables)
        if (table.type == type)
            return &table;
    return nullptr;
}

// A state byte from a record is a state of the table.
u8 KnownState(u8 state)
{
    return state < WALKER_STATES ? state : (u8)WALKERANIM_NONE;
}

void SwitchWalkerState(UnitType* unit, const WalkerTableType* table)
{
    // The pose has to be taken before animCount is overwritten, or the stop would blend from its
    // own first frame.
    if (unit->animNext == WALKERANIM_STOP)
        unit->animFrame = unit->animCount;
    unit->animSeq = unit->animNext;
    unit->animCount = table->cycles[unit->animSeq].first;
    unit->animNext = WALKERANIM_NONE;
}

// Type 52 lowers its guns out of the fire cycle and raises them into it.
int StepFiringWalker(UnitType* unit, const WalkerTableType* table)
{
    // Any other request, NONE included, runs the frames backwards: from 57 it takes five updates
    // to reach 52, and the last of them switches to the new state.
    if (unit->animNext != unit->animSeq && unit->animSeq == WALKERANIM_FIRE && unit->animCount > FIRING_WALKER) {
        if (--unit->animCount == FIRING_WALKER)
            SwitchWalkerState(unit, table);
        return 1;
    }
    // Entering the fire state sets frame 55, so a lower frame means the guns were on their way
    // down when firing was asked for again.
    if (unit->animNext == WALKERANIM_FIRE && unit->animSeq == WALKERANIM_FIRE && unit->animCount < 55) {
        unit->animCount++;
        return 1;
    }
    return 0;
}

// A player's walker turns to and from firing without waiting for the cycle's end.
int SwitchAtOnce(UnitType* unit, const WalkerTableType* table)
{
    if (unit->owner < MAX_PLAYERS && players[unit->owner].aiControlled)
        return 0;
    // NONE counts as not firing, so a walker in the fire state leaves it at once unless animNext
    // holds FIRE.
    int firing = unit->animSeq == WALKERANIM_FIRE, toFire = unit->animNext == WALKERANIM_FIRE;
    if (firing == toFire && unit->animNext != WALKERANIM_STOP)
        return 0;
    // Only a stop asked for during the stop cycle gets here with equal states; dropping the
    // request keeps the blend from starting over.
    if (unit->animNext == unit->animSeq)
        unit->animNext = WALKERANIM_NONE;
    else
        SwitchWalkerState(unit, table);
    return 1;
}

void LeaveIdle(UnitType* unit, const WalkerTableType* table)
{
    unit->animSeq = unit->animNext;
    unit->animNext = WALKERANIM_NONE;
    if (unit->animSeq == WALKERANIM_STOP)
        unit->animFrame = unit->animCount;
    else
        unit->animFrame = table->type == UTYPE_MK5WKR ? 14 : 0;
    unit->animCount = table->cycles[unit->animSeq].first;
}

int AdvancesThisFrame(const UnitType* unit, const WalkerTableType* table)
{
    if (unit->animSeq != WALKERANIM_FIRE)
        return 1;
    if (table->type == FIRING_WALKER)
        return unit->animCount < 56 || gframecount % 3 == 0;
    // Type 50 has 20 fire frames and a divisor of 3, so its fire cycle takes about 60 game frames.
    return gframecount % table->divisor == 0;
}

void AdvanceWalker(UnitType* unit, const WalkerTableType* table)
{
    if (AdvancesThisFrame(unit, table))
        unit->animCount++;
    // Type 49's walk ends when animCount reaches 20 + 31 = 51; it steps back to 50 before the
    // switch.
    const WalkerCycleType& cycle = table->cycles[unit->animSeq];
    if (unit->animSeq == WALKERANIM_NONE || unit->animCount != cycle.first + cycle.count)
        return;
    // The cycle ends on its last frame: a stop blends from that pose, not
    // from the frame after it, which may lie past the model's last.
    unit->animCount--;
    SwitchWalkerState(unit, table);
}

} // namespace

void GetWalkerStopBlend(u8 type, i32* base, i32* steps)
{
    const WalkerTableType* table = WalkerTableOf(type);
    *base = table ? table->blendBase : DEFAULT_BLEND_BASE;
    *steps = table ? table->blendSteps : DEFAULT_BLEND_STEPS;
}

i32 GetWalkerSpeed(UnitType* unit)
{
    const WalkerTableType* table = WalkerTableOf(unit->type);
    if (!table || unit->animCount >= table->speedCount)
        return (i32)unitInfo[unit->type].maxspeed;
    // Multiplied before the division to keep precision: type 50 at frame 0 gives 11 * 180 / 100 =
    // 19. An entry may be negative, and then so is the result.
    return table->speeds[unit->animCount] * table->speedScale / 100;
}

i32 RequestWalkerStop(UnitType* unit)
{
    if (!WalkerTableOf(unit->type) || unit->animSeq == WALKERANIM_NONE || unit->animSeq == WALKERANIM_STOP)
        return 0;
    // Only the request is set here. Apart from the gun moves of type 52, a computer player's
    // walker plays its cycle out, while another's is switched by SwitchAtOnce on the next update.
    unit->animNext = WALKERANIM_STOP;
    return 1;
}

i32 StopWalkerAnim(UnitType* unit)
{
    if (unit->animSeq == WALKERANIM_NONE || unit->animSeq == WALKERANIM_STOP)
        return 0;
    const WalkerTableType* table = WalkerTableOf(unit->type);
    unit->animFrame = unit->animCount;
    unit->animSeq = WALKERANIM_STOP;
    unit->animCount = (u8)(table ? table->blendBase : DEFAULT_BLEND_BASE);
    unit->animNext = WALKERANIM_NONE;
    return 1;
}

void UpdateWalkerAnim(UnitType* unit)
{
    const WalkerTableType* table = WalkerTableOf(unit->type);
    if (!table)
        return;
    // Both bytes index the table's five cycles further on, so they are put in range before the
    // first use.
    unit->animSeq = KnownState(unit->animSeq);
    unit->animNext = KnownState(unit->animNext);
    if (table->type == FIRING_WALKER && StepFiringWalker(unit, table))
        return;
    if (SwitchAtOnce(unit, table))
        return;
    if (unit->animSeq == WALKERANIM_NONE)
        LeaveIdle(unit, table);
    else
        AdvanceWalker(unit, table);
}

void InitWalkerAnim(UnitType* unit)
{
    const WalkerTableType* table = WalkerTableOf(unit->type);
    if (!table)
        return;
    unit->animSeq = WALKERANIM_NONE;
    unit->animCount = unit->animFrame = table->cycles[WALKERANIM_NONE].first;
    unit->animNext = WALKERANIM_NONE;
}
