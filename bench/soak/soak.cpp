// An hour of the demo mission against the computer, headless and as fast
// as it runs: the game frames run one after another on this thread, the
// display copies are taken after each as the window thread takes them, and
// this program plays the human side through the order menus as a player
// does: its factories keep producing up to an army of 80, its funds are
// topped up so that production never stops for want of money, and its
// units stand and defend the base. The computer plays its own side and
// keeps sending its teams against it, so that production and fighting go
// on all game. Every 6,000 frames it prints what the pool holds and what
// the game keeps of its dead: the records of the pool's table, those in
// use and their bytes, the units (and each side's), the destroyed-unit
// records and the removed factories' order lists still kept.
//
//   kestrune_soak [frames]     (72,000 by default: an hour of play)
#include "support/demoview.h"

#include "ai/modules.h"
#include "game/handover.h"
#include "session/players.h"
#include "world/unitaction.h"
#include "platform/mem.h"
#include "platform/ringlist.h"
#include "ui/menus.h"
#include "world/destroyed.h"
#include "world/orderlist.h"
#include "world/units.h"

#include <cstdio>
#include <cstdlib>
#include <random>

namespace {

enum : i32 {
    HOUR_OF_FRAMES = 72000,
    REPORT_FRAMES = 6000,
    PLAY_FRAMES = 40,     // the player acts this often
    ORDERS_PER_TURN = 20, // of the outbox's 30 a frame
    FUNDS_FLOOR = 20000,  // the player's funds are kept above this
    ARMY_LIMIT = 80,      // the player orders no more beyond this many units
};

std::mt19937 playerRandom{63};

struct PoolFiguresType {
    i32 records, used;
    u64 bytes;
};

PoolFiguresType PoolFigures()
{
    PoolFiguresType figures = {memLastRecord + 1, 0, 0};
    for (i32 r = 0; r <= memLastRecord; r++)
        if (memRecords[r].used) {
            figures.used++;
            figures.bytes += memRecords[r].size;
        }
    return figures;
}

i32 CountOwnedUnits(i32 player)
{
    i32 count = 0;
    for (const UnitType* unit = unitListRoot->next; unit != unitListRoot; unit = unit->next)
        count += unit->owner == player;
    return count;
}

void PrintHeading()
{
    std::printf("%7s %8s %8s %10s %6s %6s %6s %10s %8s\n", "frame", "records", "in use", "bytes", "units", "p1", "p2",
                "destroyed", "retired");
}

void PrintFigures()
{
    PoolFiguresType pool = PoolFigures();
    std::printf("%7d %8d %8d %10llu %6d %6d %6d %10u %8d\n", (i32)gframecount, pool.records, pool.used,
                (unsigned long long)pool.bytes, unitCount, CountOwnedUnits(1), CountOwnedUnits(2),
                CountRing(destroyedUnitRoot), CountRetiredOrderLists());
    std::fflush(stdout);
}

int IsOwn(const UnitType* unit)
{
    return unit->owner == localPlayer && unit->hitPoints > 0 && !(unit->flags & UNIT_DESTROYED);
}

// The order menu kind of a factory type; 0 for none.
i32 OrderMenuKind(u8 type)
{
    for (i32 k = 0; k < ORDER_FACTORY_KINDS; k++)
        if (orderFactoryTypes[k][0] == type || orderFactoryTypes[k][1] == type)
            return k + 1;
    return 0;
}

// The player opens an idle factory's order menu and clicks one of its
// entries, as the sidebar's buttons do.
int OrderAtFactory(const UnitType* factory)
{
    i32 kind = OrderMenuKind(factory->type);
    if (!kind)
        return 0;
    sidebarMenuKind = kind;
    menuFactory = factory->guid;
    menuFactoryX = factory->x, menuFactoryY = factory->y;
    BuildOrderList(kind);
    int ordered = orderMenuCount > 0;
    if (ordered)
        OrderMenuClick((i32)(playerRandom() % (u32)orderMenuCount));
    CloseSidebarMenus();
    return ordered;
}

void PlayTurn()
{
    if (localPlayerRecord && localPlayerRecord->resources < FUNDS_FLOOR)
        localPlayerRecord->resources += FUNDS_FLOOR;
    i32 army = 0;
    for (i32 i = 0; i < displayUnitCount; i++)
        army += IsOwn(&displayUnits[i]);
    for (i32 i = 0, orders = 0; i < displayUnitCount && orders < ORDERS_PER_TURN && army < ARMY_LIMIT; i++) {
        const UnitType* unit = &displayUnits[i];
        if (IsOwn(unit) && unit->orderList && unit->action != ACTION_ORDER)
            orders += OrderAtFactory(unit);
    }
}

// One game frame, then the window thread's take of its display copies.
void RunFrame()
{
    gameFramesGranted++;
    RunGameFrame();
    framecount++;
    PublishDisplayState();
}

} // namespace

int main(int argc, char** argv)
{
    i32 frames = argc > 1 ? std::atoi(argv[1]) : HOUR_OF_FRAMES;
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    DemoViewType demo;
    if (!demo.Start(0)) {
        std::fprintf(stderr, "kestrune_soak: the demo mission did not start\n");
        return 1;
    }
    steppedGame = 1;
    gameThreadRunning = 1;
    PrintHeading();
    PrintFigures();
    i32 run = 0;
    while (run < frames && gameThreadRunning) {
        RunFrame();
        run++;
        if (run % PLAY_FRAMES == 0)
            PlayTurn();
        if (run % REPORT_FRAMES == 0)
            PrintFigures();
    }
    int played = run == frames;
    if (!played)
        std::fprintf(stderr, "kestrune_soak: the game ended at frame %d\n", (i32)gframecount);
    gameThreadRunning = 0;
    steppedGame = 0;
    demo.Stop();
    return played ? 0 : 1;
}
