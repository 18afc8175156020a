// One game tick of a battle of 900 units spread over a 128 x 128 map, with
// a few units destroyed and made again each tick, a frame's worth of orders
// (moves, attacks, stops, factory orders) through the order handlers, and
// for every unit the ground heights under it, its float on the waves and
// the collision test of its next step, under the demo mission's objectives
// and events; and the same battle against the computer, half the units its
// own with their AI states, the AI poll alone beside it to show its share;
// the same battle with both pools full: 256 missiles homing on their
// targets, 256 looping effect animations and a set of emitters kept topped
// up; and the battle with the flame pool kept full, its jets over the
// units; and the two sides fighting where they meet, every unit's shots
// flying, hitting and blasting with the missile pool near full; and that
// fight with the weapons of every family (shells and rockets on arcs,
// homing and cruise missiles, beams, lightning and flame, bombs, depth
// charges and torpedoes), the missile pool full; and the battle with 60
// aircraft flying and parked, 20 factories producing and 10 hacks running
// among its 900 units; and the battle against the computer with 16
// generation points ordering and gathering teams. Aim: at most 2.5 ms a
// tick.
//
// And 900 units moving on a 128 x 128 map among buildings, for a tick's
// worth of move steps and order steps: routes planned as orders end,
// collisions, blocked units and their detours. Median and worst
// milliseconds of a tick are reported. Aim: at most 2.5 ms a tick.
#include "ai/ai.h"
#include "ai/airules.h"
#include "ai/teams.h"
#include "game/dispatch.h"
#include "session/gamemsg.h"
#include "game/gamethread.h"
#include "game/handover.h"
#include "game/gametick.h"
#include "session/players.h"
#include "mkdata/demomaps.h"
#include "mkdata/mapfiles.h"
#include "orders/actions.h"
#include "orders/aircraft.h"
#include "orders/globaleffects.h"
#include "orders/hack.h"
#include "orders/movement.h"
#include "orders/orderpolls.h"
#include "world/unitparams.h"
#include "platform/datafile.h"
#include "platform/mem.h"
#include "platform/ringlist.h"
#include "render/qmt3d.h"
#include "unitinfo/unitinfo.h"
#include "unitinfo/weaponsystem.h"
#include "weapons/animfx.h"
#include "weapons/damage.h"
#include "weapons/fragments.h"
#include "weapons/missiles.h"
#include "weapons/weaponfx.h"
#include "weapons/weapons.h"
#include "world/boundfile.h"
#include "world/buildbound.h"
#include "world/collide.h"
#include "world/destroyed.h"
#include "world/heights.h"
#include "world/hosting.h"
#include "world/level.h"
#include "world/mission.h"
#include "world/pads.h"
#include "world/placement.h"
#include "world/unitgrid.h"
#include "weapons/particles.h"
#include "world/units.h"
#include "world/vecroute.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <chrono>
#include <iterator>
#include <random>
#include <vector>

static const i32 BATTLE_UNITS = 900, MAP_TILES = 128, DESTROYED_PER_TICK = 4, ORDERS_PER_TICK = 20;
// The destroyed-unit list grows all game; it is emptied off the clock
// before it fills the pool.
static const i32 TICKS_BETWEEN_EMPTYING = 1000;

// Unit types of every category, both sides and the neutral one.
static const u8 battleTypes[] = {2, 5, 14, 19, 25, 33, 35, 45, 49, 60, 64, 70, 80, 90, 100, 150};

struct Battle {
    std::mt19937 random{2026};
    QmtObjectType model{};
    WeaponSystemType gun{};
    // Against the computer: every other unit is its own, and the AI runs.
    bool computer;

    explicit Battle(bool againstComputer = false) : computer(againstComputer)
    {
        model.minX = -300, model.maxX = 300, model.minY = -450, model.maxY = 450;
        model.planRadius = 540;
        InitMem(MEM_SOFTWARE_POOL);
        SetUnitInfoNames();
        const u8 categories[] = {2, 2, 3, 4, 1, 5, 5, 5, 2, 3, 4, 1, 5, 5, 5, 5};
        for (size_t i = 0; i < sizeof(battleTypes); i++) {
            unitInfo[battleTypes[i]].category = categories[i];
            unitInfo[battleTypes[i]].maxhealth = 200;
            unitInfo[battleTypes[i]].object = &model;
            if (computer)
                Arm(unitInfo[battleTypes[i]]);
        }
        SetupComputerGamePlayers("Ann", "Ann", SIDE_HUMAN);
        level.width = level.height = MAP_TILES;
        level.widthShift = 7;
        AllocLevelGrids(&level);
        SetupLevel(&level);
        MakeRollingWater();
        InitUnitList();
        ResetUnitGuid();
        for (i32 i = 0; i < BATTLE_UNITS; i++)
            AddRandomUnit();
        LoadDemoMission();
        InitFindVecRoute();
        InitMessageHandlers();
        InitUnitActionHooks();
        InitAIUnitHooks();
        gframecount = 0;
        BeginGameThread();
        if (computer)
            StartComputer();
    }
    void Arm(UnitInfoType& info)
    {
        gun.range = 8;
        info.weaponSystems[0] = &gun;
        info.maxRange = 4096;
        info.maxspeed = 100;
        info.groundfirepower = 10;
    }
    static void StartComputer()
    {
        aiRules.guardRangeFac = aiRules.retaliateRangeFac = aiRules.helperRangeFac = 1.5f;
        aiRules.defBuildRangeFac = 0.5f;
        aiRules.runawayDist = 3000;
        aiRules.defconFrequency = 100;
        InitAI(0);
    }
    // The first demo map's objectives and events, through the map's reader.
    static void LoadDemoMission()
    {
        std::vector<u8> section = KrmMission(DemoMissionPlayers(demoMaps[0]), DemoMissionEvents(demoMaps[0]));
        MemFileType view = MemFileOver(section.data(), (u32)section.size());
        LoadMissionSection(&view, 3);
    }
    ~Battle()
    {
        if (computer)
            ShutdownAI(0);
        ShutdownAIUnitHooks();
        ShutdownUnitActionHooks();
        FreeFindVecRoute();
        FreeUnitList();
        FreeLevel(&level);
        SetUnitInfoNames();
        ShutdownMem();
    }
    // Hills, with a third of the vertices under water.
    void MakeRollingWater()
    {
        FillWaveTable();
        for (u32 i = 0; i < LevelVertexCount(); i++) {
            level.heights[i] = (u16)(4000 + random() % 3000);
            level.lighting[i] = (u8)(i % 3 == 0 ? LIGHTING_OPEN_WATER : i % 3 == 1 ? LIGHTING_WATER_EDGE : 0);
        }
    }
    // Null when the pool has no room for it.
    UnitType* AddRandomUnit()
    {
        u8 type = battleTypes[random() % sizeof(battleTypes)];
        i32 x = (i32)(random() % (MAP_TILES * 1024)), y = (i32)(random() % (MAP_TILES * 1024));
        u8 owner = computer ? (u8)(1 + unitCount % 2) : (u8)(random() % 3);
        UnitType* unit = AddNewUnit(type, owner, x, y, 0, 0, 0, (i32)(random() % 1440));
        if (unit && unitCount > 1 && random() % 8 == 0)
            unit->host = unit->prev;
        if (unit && computer)
            AddNewUnitToAI(unit);
        return unit;
    }
    // The orders of one frame, as the gather hands them to the dispatcher.
    void GiveOrders()
    {
        for (i32 i = 0; i < ORDERS_PER_TICK; i++) {
            UnitType* unit = PickUnit();
            u32 kind = random() % 4;
            GameMessageType message = {
                KRMSG_MOVE,
                {unit->guid, (u32)(random() % (MAP_TILES * 1024)), (u32)(random() % (MAP_TILES * 1024)), ~0u}};
            if (kind == 1)
                message = {KRMSG_ATTACK, {unit->guid, PickUnit()->guid, 1, 0}};
            else if (kind == 2)
                message = {KRMSG_STOP, {unit->guid, 0, 0, 0}};
            else if (kind == 3)
                message = {KRMSG_ORDER, {unit->guid, battleTypes[random() % sizeof(battleTypes)], 0, 0}};
            i32 result = 0;
            DispatchGameMessage(&message, &result, 0);
        }
    }
    UnitType* PickUnit()
    {
        i32 steps = (i32)(random() % (u32)unitCount);
        UnitType* unit = unitListRoot->next;
        while (steps--)
            unit = unit->next;
        return unit;
    }
};

// What the unit poll asks of the ground for each unit every tick.
static i32 QueryGroundUnderUnits()
{
    i32 sum = 0;
    for (UnitType* unit = unitListRoot->next; unit != unitListRoot; unit = unit->next) {
        sum += GetTerrainHeight(&level, unit->x, unit->y) + GetGroundHeight(&level, unit->x, unit->y);
        FloatUnit(unit);
    }
    return sum;
}

// The movement code's test of every moving unit against the others, as
// a game tick runs it.
static i32 TestCollisions()
{
    i32 blocked = 0;
    OpenUnitGrid();
    for (UnitType* unit = unitListRoot->next; unit != unitListRoot; unit = unit->next)
        blocked += FindCollidingUnit(unit, nullptr, 0) != nullptr;
    CloseUnitGrid();
    return blocked;
}

// The median and the worst of the ticks timed, in milliseconds.
static void ReportTickTimes(benchmark::State& state, std::vector<double> times)
{
    if (times.empty())
        return;
    std::sort(times.begin(), times.end());
    state.counters["median_ms"] = times[times.size() / 2];
    state.counters["worst_ms"] = times.back();
}

// A battle that cannot make its units again stops the benchmark: it
// would measure another battle.
static int RefillFailed(benchmark::State& state)
{
    state.SkipWithError("the pool had no room for a unit to replace the fallen");
    return 0;
}

// One tick's work besides the tick itself: units destroyed and made again,
// the orders of the frame gathered, the display copies handed over and the
// destroyed list emptied off the clock. 0 when a unit could not be made.
static int EndTick(Battle& battle, benchmark::State& state)
{
    gameMessageOutboxCount = 0;
    gframecount++;
    while (unitCount < BATTLE_UNITS)
        if (!battle.AddRandomUnit())
            return RefillFailed(state);
    state.PauseTiming();
    SnapshotDisplayState();
    PublishDisplayState();
    if (gframecount % TICKS_BETWEEN_EMPTYING == 0) {
        FreeDestroyedUnitList();
        InitDestroyedUnitList();
    }
    state.ResumeTiming();
    return 1;
}

// Tops the flame pool up to full, each jet over a unit of the battle.
static void FillFlamePool(Battle& battle)
{
    while (CountParticles(&gameParticles) < PARTICLE_POOL_SIZE) {
        UnitType* unit = battle.PickUnit();
        for (i32 i = 0; i < 25; i++)
            AddParticle(PARTICLE_FLAME, unit->x + i * 3, unit->y - i * 2, unit->z + 300, i % 5 - 2, 2 - i % 5, -3,
                        PARTICLE_FULL_LIFE);
    }
}

// The tick's own work after any set-up timed with it: units destroyed, the
// frame's orders, the tick, the ground and collision queries; the time
// since start is kept, then the work off the clock. 0 when the benchmark
// is to stop.
static int RunTimedTick(Battle& battle, benchmark::State& state, std::chrono::steady_clock::time_point start,
                        std::vector<double>& times)
{
    for (i32 i = 0; i < DESTROYED_PER_TICK; i++)
        DestroyUnit(battle.PickUnit());
    battle.GiveOrders();
    GameTick();
    benchmark::DoNotOptimize(QueryGroundUnderUnits());
    benchmark::DoNotOptimize(TestCollisions());
    times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    return EndTick(battle, state);
}

static void RunTicks(benchmark::State& state, bool againstComputer, bool flames = false)
{
    Battle battle(againstComputer);
    if (flames && !InitParticles()) {
        state.SkipWithError("no particle pools");
        return;
    }
    std::vector<double> times;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        if (flames)
            FillFlamePool(battle);
        if (!RunTimedTick(battle, state, start, times))
            break;
    }
    state.counters["units"] = unitCount;
    ReportTickTimes(state, times);
    if (flames)
        FreeParticles();
}

static void BM_GameTick(benchmark::State& state)
{
    RunTicks(state, false);
}
BENCHMARK(BM_GameTick)->Unit(benchmark::kMillisecond);

static void BM_GameTickFullFlamePool(benchmark::State& state)
{
    RunTicks(state, false, true);
}
BENCHMARK(BM_GameTickFullFlamePool)->Unit(benchmark::kMillisecond);

static void BM_GameTickAgainstComputer(benchmark::State& state)
{
    RunTicks(state, true);
}
BENCHMARK(BM_GameTickAgainstComputer)->Unit(benchmark::kMillisecond);

// Against the computer with its units in 32 teams and 48 live global
// effects, topped up each tick as the short-lived ones end. Aim: 2.5 ms.
enum : i32 { BENCH_TEAMS = 32 };

static void FormBenchTeams()
{
    AITeamType* teams[BENCH_TEAMS];
    for (AITeamType*& team : teams)
        team = CreateAITeam();
    i32 n = 0;
    for (UnitType* unit = unitListRoot->next; unit != unitListRoot; unit = unit->next)
        if (unit->owner == 2 && teams[n % BENCH_TEAMS] && unitInfo[unit->type].category != CATEGORY_BUILDING)
            AddTeamMember(teams[n++ % BENCH_TEAMS], unit);
    for (AITeamType* team : teams)
        if (team)
            AssignAITeamTask(team, TEAMTASK_IDLE, 1 << 30, 0);
}

static void TopUpGlobalEffects()
{
    for (i32 i = 0; globalEffectCount < MAX_GLOBAL_EFFECTS; i++)
        AddGlobalEffect(i % 2 ? GLOBAL_EFFECT_REVEAL : GLOBAL_EFFECT_PAIR, i % 5, (i + 1) % 5, 1);
}

static void BM_GameTickTeamsAndEffects(benchmark::State& state)
{
    Battle battle(true);
    if (!InitHacking()) {
        state.SkipWithError("no global effect list");
        return;
    }
    FormBenchTeams();
    std::vector<double> times;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        TopUpGlobalEffects();
        if (!RunTimedTick(battle, state, start, times))
            break;
    }
    state.counters["units"] = unitCount;
    state.counters["teams"] = aiTeamCount;
    ReportTickTimes(state, times);
    ShutdownHacking();
}
BENCHMARK(BM_GameTickTeamsAndEffects)->Unit(benchmark::kMillisecond);

// Against the computer with 16 generation points ordering at its troop
// factories and gathering their teams from the troops it is given, one team
// after another. Aim: 2.5 ms.
enum : i32 { BENCH_GEN_POINTS = 16, BENCH_POINT_TEAMS = 1000, BENCH_POINT_TROOPS = 4 };
enum : u8 { BENCH_TROOP_TYPE = UTYPE_INFANT };

static void PlaceBenchGenPoints()
{
    unitInfo[BENCH_TROOP_TYPE].ordercategory = 1;
    std::vector<KrmGenPointType> points;
    for (i32 i = 0; i < BENCH_GEN_POINTS; i++)
        points.push_back({(i % 4) * 32768 + 16384,
                          (i / 4) * 32768 + 16384,
                          0,
                          TEAMTASK_HUNT,
                          0,
                          BENCH_POINT_TEAMS,
                          0,
                          {{BENCH_TROOP_TYPE, BENCH_POINT_TROOPS}},
                          {}});
    std::vector<u8> section = KrmGenPoints(points);
    MemFileType view = MemFileOver(section.data(), (u32)section.size());
    LoadGenPoints(&view, 1);
    FindGenPointFactories();
    for (i32 i = 0; i < genPointCount; i++)
        genPoints[i].team = CreateGenPointTeam(i);
}

static void BM_GameTickGenPoints(benchmark::State& state)
{
    Battle battle(true);
    PlaceBenchGenPoints();
    std::vector<double> times;
    for (auto _ : state)
        if (!RunTimedTick(battle, state, std::chrono::steady_clock::now(), times))
            break;
    state.counters["units"] = unitCount;
    state.counters["teams"] = aiTeamCount;
    ReportTickTimes(state, times);
}
BENCHMARK(BM_GameTickGenPoints)->Unit(benchmark::kMillisecond);

// The computer's share of that tick: its poll alone, frame after frame.
static void BM_PollAIAgainstComputer(benchmark::State& state)
{
    Battle battle(true);
    for (auto _ : state) {
        PollAI();
        if (!EndTick(battle, state))
            break;
    }
    state.counters["units"] = unitCount;
}
BENCHMARK(BM_PollAIAgainstComputer)->Unit(benchmark::kMillisecond);
enum : i32 { MOVING_UNITS = 900, BUILDINGS = 60, BUILDING_TYPE = UTYPE_TANKER1 };
static const u8 movingTypes[] = {0, 1, 2, 5, 25, 26, 47, 49, 70, 71};

struct MovingBattle {
    std::mt19937 random{33};
    QmtObjectType vehicle{}, troop{}, building{};

    MovingBattle()
    {
        InitMem(MEM_SOFTWARE_POOL);
        SetUnitInfoNames();
        SetModel(&vehicle, 200, 300);
        SetModel(&troop, 40, 40);
        SetModel(&building, 900, 900);
        for (u8 type : movingTypes) {
            UnitInfoType& row = unitInfo[type];
            int isTroop = type == 25 || type == 26 || type == 70 || type == 71;
            row.category = isTroop ? CATEGORY_TROOP : CATEGORY_GROUND;
            row.object = isTroop ? &troop : &vehicle;
            row.movementClass = isTroop ? MOVEMENT_TROOP : MOVEMENT_HEAVY_GROUND;
            row.maxspeed = isTroop ? 24 : 80;
            row.acceleration = 4;
            row.turnrate = 24;
            row.maxhealth = 200;
        }
        unitInfo[BUILDING_TYPE].category = CATEGORY_BUILDING;
        unitInfo[BUILDING_TYPE].object = &building;
        unitInfo[BUILDING_TYPE].maxhealth = 2000;
        SetupComputerGamePlayers("Ann", "Ann", SIDE_HUMAN);
        InitLevel(&level);
        level.width = level.height = MAP_TILES;
        level.widthShift = 7;
        AllocLevelGrids(&level);
        SetupLevel(&level);
        FillWaveTable();
        for (u32 i = 0; i < LevelVertexCount(); i++)
            level.heights[i] = (u16)(4000 + random() % 400);
        LoadBoundaries("maps\\none.bnd");
        InitUnitList();
        ResetUnitGuid();
        InitFindVecRoute();
        for (i32 i = 0; i < BUILDINGS; i++) {
            UnitType* unit = AddNewUnit(BUILDING_TYPE, 0, Coordinate(), Coordinate(), 0, 0, 0, 0);
            AddBuildingBoundary(unit);
        }
        for (i32 i = 0; i < MOVING_UNITS; i++) {
            u8 type = movingTypes[random() % sizeof(movingTypes)];
            AddNewUnit(type, (u8)(1 + random() % 2), Coordinate(), Coordinate(), 0, 0, 0, 0);
        }
        gframecount = 0;
    }
    ~MovingBattle()
    {
        FreeUnitList();
        FreeFindVecRoute();
        FreeLevel(&level);
        SetUnitInfoNames();
        ShutdownMem();
    }
    static void SetModel(QmtObjectType* model, i32 halfWidth, i32 halfLength)
    {
        model->minX = -halfWidth, model->maxX = halfWidth, model->minY = -halfLength, model->maxY = halfLength;
        model->planRadius = std::max(halfWidth, halfLength) * 3 / 2;
    }
    i32 Coordinate() { return 2000 + (i32)(random() % (MAP_TILES * 1024 - 4000)); }
    // A standing unit is ordered somewhere within a few tiles.
    void Order(UnitType* unit)
    {
        i32 x = std::clamp(unit->x + (i32)(random() % 16000) - 8000, 2000, MAP_TILES * 1024 - 2000);
        i32 y = std::clamp(unit->y + (i32)(random() % 16000) - 8000, 2000, MAP_TILES * 1024 - 2000);
        if (StartUnitMove(KRMSG_MOVE, unit, x, y, (u32)-1, nullptr, nullptr)) {
            SetUnitParam(unit, 0, x), SetUnitParam(unit, 1, y), SetUnitParam(unit, 2, 0);
        }
    }
    // The unit poll's movement work for every unit.
    void Tick()
    {
        for (UnitType* unit = unitListRoot->next; unit != unitListRoot; unit = unit->next) {
            if (unitInfo[unit->type].category == CATEGORY_BUILDING)
                continue;
            i32 arrived = MoveUnitStep(unit);
            if (unit->action == KRMSG_MOVE)
                PollAction_Move(unit, arrived);
            else if (arrived == 1 && random() % 4 == 0)
                Order(unit);
        }
        gframecount++;
    }
};

static void BM_MovingUnits(benchmark::State& state)
{
    MovingBattle battle;
    for (i32 i = 0; i < 200; i++)
        battle.Tick();
    std::vector<double> ticks;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        battle.Tick();
        ticks.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(ticks.begin(), ticks.end());
    state.counters["median_ms"] = ticks[ticks.size() / 2];
    state.counters["worst_ms"] = ticks.back();
    i32 moving = 0;
    for (UnitType* unit = unitListRoot->next; unit != unitListRoot; unit = unit->next)
        moving += unit->waypoints != nullptr;
    state.counters["moving"] = moving;
}
BENCHMARK(BM_MovingUnits)->Unit(benchmark::kMillisecond)->Iterations(600);

static const i32 BATTLE_EMITTERS = 24, HOMING_SPEED = 120;

// A guided missile that homes on its target and is removed when close.
static void HomeOnTarget(MissileType* missile)
{
    HomeMissileOnTarget(missile, 8, 8, 1, 1, nullptr, nullptr, 0, 0);
    const UnitType* target = missile->target;
    if (target && std::abs(target->x - missile->x) < 200 && std::abs(target->y - missile->y) < 200)
        RemoveMissile(missile);
}

struct FullPools {
    WeaponSystemType* launcher = nullptr;
    FullPools()
    {
        InitMissilePool();
        InitAnimFX();
        for (AnimFXAnimType& anim : animFXAnims)
            anim.frameCount = 8;
        launcher = CreateWeaponSystem(0, 6, TARGETCLASS_GROUND, 40, 0, 10, 1, 0, 0, 0, 0, nullptr, 0, 0, 0, 0, 0, 0,
                                      WeaponCallbacksType{nullptr, nullptr, HomeOnTarget, nullptr, nullptr, nullptr});
    }
    ~FullPools()
    {
        FreeWeaponSystem(launcher);
        FreeAnimFX();
        FreeMissilePool();
    }
    void TopUp(Battle& battle)
    {
        while (missileCount < MAX_MISSILES) {
            UnitType* from = battle.PickUnit();
            MissileType* missile = CreateMissile(from->x, from->y, from->z + 400, from, battle.PickUnit(), launcher);
            missile->timer = 100, missile->speed = HOMING_SPEED;
            missile->heading = (i32)(battle.random() % 1440);
        }
        while (animFXCount < MAX_ANIM_FX) {
            UnitType* at = battle.PickUnit();
            StartAnimFX((u8)(battle.random() % 22), at->x, at->y, at->z, 0, 0, 4, 256, 256, 1, 1, 255, 1, 0);
        }
        while (CountRing(animFXGeneratorHead) < (u32)BATTLE_EMITTERS) {
            UnitType* at = battle.PickUnit();
            AddAnimFXGenerator((u8)(battle.random() % 2), at->x, at->y, at->z + 3000, 20, -20, 80, 1, 1, 10, 250, 250,
                               7, 7, 1, 1, 2, 80, 1, 1, 1, 0);
        }
    }
};

static void BM_GameTickFullPools(benchmark::State& state)
{
    Battle battle;
    FullPools pools;
    std::vector<double> times;
    for (auto _ : state) {
        state.PauseTiming();
        pools.TopUp(battle);
        state.ResumeTiming();
        auto start = std::chrono::steady_clock::now();
        if (!RunTimedTick(battle, state, start, times))
            break;
    }
    state.counters["missiles"] = missileCount;
    state.counters["effects"] = animFXCount;
    ReportTickTimes(state, times);
}
BENCHMARK(BM_GameTickFullPools)->Unit(benchmark::kMillisecond);

// The battle where the two sides meet: every unit of both armed with a gun
// whose shots fly straight, hit the first unit in their way and blast round
// it, the missile pool kept near full by the firing itself; the dead give
// way to fresh units of their side on their side of the field.
static const i32 FIELD_LOW = 40000, FIELD_SIZE = 24000, SHOT_SPEED = 400, SHOT_LIFE = 40, SHOT_DAMAGE = 20;

static i32 ShotDamage(WeaponSystemType*, UnitType*, MissileType*)
{
    return SHOT_DAMAGE;
}

static i32 FireShot(UnitType* unit, WeaponSystemType* system)
{
    MissileType* shot = CreateMissile(unit->x, unit->y, unit->z + 200, unit, unit->target, system);
    if (!shot || !SetupDirectShot(shot, unit->target, unit, 0, 0, 0, SHOT_SPEED, 0))
        return 0;
    shot->life = SHOT_LIFE;
    return 1;
}

static void FlyShot(MissileType* shot)
{
    MoveMissileLinear(shot);
    if (UnitType* hit = FindMissileHitUnit(shot, 64)) {
        Hit(hit, shot->weaponSystem, 0, FULL_HIT, shot->launcher, shot);
        AreaDamage(shot, 300, 128, 32, 0);
        RemoveMissile(shot);
    }
}

struct Fight {
    Battle battle;
    WeaponSystemType* gun = nullptr;
    Fight()
    {
        InitMissilePool();
        InitAnimFX();
        InitFragments();
        gun = CreateWeaponSystem(0, 6, TARGETCLASS_GROUND | TARGETCLASS_SEA | TARGETCLASS_AIR, 8, 0, 10, 1, 0, 0, 0, 0,
                                 nullptr, 0, 0, 0, 0, 0, 0,
                                 WeaponCallbacksType{ShotDamage, FireShot, FlyShot, nullptr, nullptr, nullptr});
        battle.model.minZ = 0, battle.model.maxZ = 400, battle.model.radius = 500;
        for (u8 type : battleTypes) {
            unitInfo[type].weaponSystems[0] = gun;
            unitInfo[type].maxRange = 4096;
        }
        for (UnitType* unit = unitListRoot->next; unit != unitListRoot; unit = unit->next)
            PlaceOnField(unit, (u8)(1 + (unit->guid & 1)));
    }
    ~Fight()
    {
        for (u8 type : battleTypes)
            unitInfo[type].weaponSystems[0] = nullptr;
        FreeWeaponSystem(gun);
        FreeFragments();
        FreeAnimFX();
        FreeMissilePool();
    }
    // Side 1 holds the west half of the field, side 2 the east.
    void PlaceOnField(UnitType* unit, u8 owner)
    {
        unit->owner = owner;
        unit->x = FIELD_LOW + (owner - 1) * FIELD_SIZE / 2 + (i32)(battle.random() % (FIELD_SIZE / 2));
        unit->y = FIELD_LOW + (i32)(battle.random() % FIELD_SIZE);
        unit->host = nullptr;
    }
    // Idle units of both sides go for an enemy; the fallen are replaced.
    // 0 when the pool had no room for a unit.
    int Muster()
    {
        while (unitCount < BATTLE_UNITS) {
            u8 owner = (u8)(1 + unitCount % 2);
            UnitType* unit = AddNewUnit(battleTypes[battle.random() % sizeof(battleTypes)], owner, 0, 0, 0, 0, 0, 0);
            if (!unit)
                return 0;
            PlaceOnField(unit, owner);
        }
        for (UnitType* unit = unitListRoot->next; unit != unitListRoot; unit = unit->next) {
            if (unit->action != ACTION_NONE || unit->hitPoints < 1 || (unit->flags & UNIT_DESTROYED))
                continue;
            UnitType* enemy = battle.PickUnit();
            if (enemy->owner != unit->owner && enemy->hitPoints > 0 && !(enemy->flags & UNIT_DESTROYED))
                ExecuteLocalMessage(KRMSG_ATTACK, unit->guid, enemy->guid, 1, 0);
        }
        return 1;
    }
};

// Ticks of the fight after 100 to warm it up, the fallen replaced (and the
// missile pool topped up when asked) and the display copies handed over
// off the clock.
static void RunFightTicks(benchmark::State& state, Fight& fight, void (*topUp)(Fight&) = nullptr)
{
    for (i32 i = 0; i < 100; i++) {
        if (!fight.Muster()) {
            RefillFailed(state);
            return;
        }
        GameTick();
        gframecount++;
    }
    std::vector<double> times;
    i64 missiles = 0;
    for (auto _ : state) {
        state.PauseTiming();
        SnapshotDisplayState();
        PublishDisplayState();
        if (!fight.Muster()) {
            state.ResumeTiming();
            RefillFailed(state);
            break;
        }
        if (topUp)
            topUp(fight);
        state.ResumeTiming();
        auto start = std::chrono::steady_clock::now();
        GameTick();
        benchmark::DoNotOptimize(TestCollisions());
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        missiles += missileCount;
        gframecount++;
    }
    state.counters["missiles"] = times.empty() ? 0.0 : (double)missiles / (double)times.size();
    state.counters["units"] = unitCount;
    ReportTickTimes(state, times);
}

static void BM_GameTickFighting(benchmark::State& state)
{
    Fight fight;
    RunFightTicks(state, fight);
}
BENCHMARK(BM_GameTickFighting)->Unit(benchmark::kMillisecond);

// Each battle type with a weapon of another family in its first slot.
static const WeaponCallbacksType familyWeapons[] = {
    WEAPON_KIND(DRAGOON),      WEAPON_KIND(MISTANK),
    WEAPON_KIND(SUBMARINE),    WEAPON_KINDS(EAGLE, EAGLE, EAGLE, MINESWEEPER),
    WEAPON_KIND(GRENADIER),    WEAPON_KIND(MOBSAM),
    WEAPON_KIND(SAMTURRET),    WEAPON_KIND(MISSILESILO),
    WEAPON_KIND(MK3WALKER),    WEAPON_KIND(MINESWEEPER),
    WEAPON_KIND(HUNTERKILLER), WEAPON_KIND(EMTROOP),
    WEAPON_KIND(ASSAULTLASER), WEAPON_KIND(INFERNODROID),
    WEAPON_KIND(STBOMB),       WEAPON_KIND(GUNSHIP),
};
static_assert(std::size(familyWeapons) == sizeof(battleTypes));

struct FamilyFight {
    Fight fight;
    std::vector<WeaponSystemType*> weapons;
    FamilyFight()
    {
        InitParticles();
        for (size_t i = 0; i < sizeof(battleTypes); i++)
            weapons.push_back(CreateWeaponSystem(
                battleTypes[i], 0, TARGETCLASS_GROUND | TARGETCLASS_SEA | TARGETCLASS_AIR | TARGETCLASS_SUBMARINE, 8, 0,
                10, 1, 0, 0, 100, 50, nullptr, 0, 0, 0, 0, 0, 0, familyWeapons[i]));
    }
    ~FamilyFight()
    {
        for (size_t i = 0; i < sizeof(battleTypes); i++) {
            unitInfo[battleTypes[i]].weaponSystems[0] = fight.gun;
            FreeWeaponSystem(weapons[i]);
        }
        FreeParticles();
    }
};

// Units that attack fire again until the missile pool is full.
static void FillMissilePool(Fight& fight)
{
    for (i32 tries = 0; missileCount < MAX_MISSILES && tries < 4 * MAX_MISSILES; tries++) {
        UnitType* unit = fight.battle.PickUnit();
        WeaponSystemType* weapon = unitInfo[unit->type].weaponSystems[0];
        if (unit->action == ACTION_ATTACK && unit->target && weapon && weapon->fireCallback)
            weapon->fireCallback(unit, weapon);
    }
}

static void BM_GameTickWeaponFamilies(benchmark::State& state)
{
    FamilyFight families;
    RunFightTicks(state, families.fight, FillMissilePool);
    state.counters["flames"] = CountParticles(&gameParticles);
}
BENCHMARK(BM_GameTickWeaponFamilies)->Unit(benchmark::kMillisecond);

// The battle with aircraft, factories and hackers at work among its 900
// units: 60 aircraft (half flying to points across the map, half on the
// pads of ten airfields), 20 troop factories producing and 10 hackers
// draining computer centres.
enum : i32 { AIRFIELDS = 10, FLYING = 30, PARKED = 30, FACTORIES = 20, HACKERS = 10 };

// The battle's aircraft rows fly and carry fuel; those already made are
// filled up.
static void MakeAirRows()
{
    for (u8 type : {(u8)UTYPE_ANSUBH, (u8)64}) {
        UnitInfoType& plane = unitInfo[type];
        plane.maxspeed = 140, plane.altitude = 1800, plane.maxfuel = 160, plane.turnrate = 30;
    }
    for (UnitType* unit = unitListRoot->next; unit != unitListRoot; unit = unit->next)
        if (unit->info->category == CATEGORY_AIR)
            unit->fuel = unit->info->maxfuel;
    unitInfo[UTYPE_HACKER].category = CATEGORY_TROOP;
    unitInfo[UTYPE_COMCTR].category = CATEGORY_BUILDING;
    unitInfo[UTYPE_INFANT].orderspeed = 30000;
}

static void AddAircraft(Battle& battle)
{
    const i32 mapSize = MAP_TILES * 1024;
    std::vector<UnitType*> airfields;
    for (i32 i = 0; i < AIRFIELDS; i++)
        airfields.push_back(AddNewUnit(UTYPE_AIRFLD, 1, (i32)(battle.random() % mapSize),
                                       (i32)(battle.random() % mapSize), 4000, 0, 0, 0));
    for (i32 i = 0; i < PARKED; i++) {
        UnitType* host = airfields[(size_t)i % AIRFIELDS];
        i32 x, y, z, slot = i / AIRFIELDS;
        FindPadPosition(host, slot, &x, &y, &z);
        UnitType* plane = AddNewUnit(UTYPE_ANSUBH, 1, x, y, z, 0, 0, 0);
        plane->host = host, plane->padSlot = (i8)slot;
        plane->flags |= UNIT_ONPAD | UNIT_LANDED;
    }
    for (i32 i = 0; i < FLYING; i++) {
        UnitType* plane = AddNewUnit(UTYPE_ANSUBH, 1, (i32)(battle.random() % mapSize),
                                     (i32)(battle.random() % mapSize), 6000, 0, 0, 0);
        plane->host = airfields[(size_t)i % AIRFIELDS], plane->padSlot = 3 + (i8)(i / AIRFIELDS) % 3;
        StartAirMove(KRMSG_MOVE, plane, (i32)(battle.random() % mapSize), (i32)(battle.random() % mapSize));
    }
}

static void AddFactoriesAndHackers(Battle& battle)
{
    const i32 mapSize = MAP_TILES * 1024;
    for (i32 i = 0; i < FACTORIES; i++) {
        UnitType* factory = AddNewUnit(UTYPE_CLONING, 1, (i32)(battle.random() % mapSize),
                                       (i32)(battle.random() % mapSize), 4000, 0, 0, 0);
        factory->action = ACTION_ORDER;
        SetUnitParam(factory, 0, UTYPE_INFANT);
        SetUnitParam(factory, 1, 30000);
        factory->orderList[UTYPE_INFANT] = 2;
    }
    for (i32 i = 0; i < HACKERS; i++) {
        UnitType* centre = AddNewUnit(UTYPE_COMCTR, 0, (i32)(battle.random() % mapSize),
                                      (i32)(battle.random() % mapSize), 4000, 0, 0, 0);
        centre->special[0] = centre->special[2] = 1000000;
        UnitType* hacker = AddNewUnit(UTYPE_HACKER, 1, centre->x, centre->y, centre->z, 0, 0, 0);
        hacker->inCarrier = 1;
        hacker->target = centre, hacker->targetGuid = centre->guid;
        SetUnitParam(hacker, 0, HACK_MONEY);
        InitHackAction(hacker, HACK_MONEY);
    }
}

static void BM_GameTickAircraftAndProduction(benchmark::State& state)
{
    Battle battle;
    MakeAirRows();
    while (unitCount > BATTLE_UNITS - (AIRFIELDS + PARKED + FLYING + FACTORIES + 2 * HACKERS))
        RemoveUnit(unitListRoot->prev);
    AddAircraft(battle);
    AddFactoriesAndHackers(battle);
    std::vector<double> times;
    for (auto _ : state)
        if (!RunTimedTick(battle, state, std::chrono::steady_clock::now(), times))
            break;
    state.counters["units"] = unitCount;
    ReportTickTimes(state, times);
}
BENCHMARK(BM_GameTickAircraftAndProduction)->Unit(benchmark::kMillisecond);
