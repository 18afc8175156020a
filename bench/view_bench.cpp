// One whole level view of the demo map at 486 x 480 on the software
// device, from the face queue's reset to the drawn back buffer, with the
// camera still and with it panning across the map; and the busy scene:
// the widest view with 150 units of the demo kinds in sight (vehicles with
// turrets, walkers, aircraft, buildings and troop sprites, with their
// shadows and brackets) and 60 scenery items among them, seen through the
// fog of war; the fog passes and the scenery pass of that scene on their
// own; the mission's start at the widest view with the full pools: 256
// missiles (the shots of the straight-flying kinds, muzzle flashes and
// debris) and 256 effect animations in sight; and the busy effects scene:
// the busy scene with 1024 particles, four fragment bursts and 200 snow
// flakes; and the weapon families' scene: the full missile pool of shells,
// rockets, homing and cruise missiles with their shadows, bombs, depth
// charges, torpedoes with their bubbles, laser beams and lightning strokes
// from the mission's units in sight. Aim: the whole view within 4 ms.
#include "demoscene.h"
#include "game/handover.h"
#include "render/scenerydraw.h"
#include "session/mode.h"
#include "render/engine.h"
#include "render/raster/pelvane.h"
#include "support/demoview.h"
#include "ui/camera.h"
#include "unitinfo/unitinfo.h"
#include "weapons/fragments.h"
#include "weapons/particles.h"
#include "render/weather.h"
#include "world/fog.h"
#include "world/heights.h"
#include "world/level.h"
#include "world/scenery.h"
#include "world/units.h"
#include "render/objdraw.h"
#include "weapons/animfx.h"
#include "weapons/fxview.h"
#include "weapons/missiles.h"
#include "weapons/weaponfx.h"
#include "weapons/weapons.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <iterator>

namespace {

struct ViewScene {
    DemoViewType demo;
    int ready = 0;
    i32 startX = 0, startY = 0;

    ViewScene()
    {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        ready = demo.Start(0);
        startX = cameraX;
        startY = cameraY;
    }
    ~ViewScene()
    {
        if (ready)
            demo.Stop();
    }
};

ViewScene& Scene()
{
    return HoldDemoScene<ViewScene>();
}

void BM_LevelViewStill(benchmark::State& state)
{
    ViewScene& scene = Scene();
    if (!scene.ready) {
        state.SkipWithError("the demo mission did not start");
        return;
    }
    cameraX = scene.startX, cameraY = scene.startY;
    for (auto _ : state) {
        framecount++;
        PlotLevelView();
    }
}
BENCHMARK(BM_LevelViewStill)->Unit(benchmark::kMillisecond);

// The camera slides a tile every 16 frames along the map and back, turning
// as it goes, so the tile cache keeps meeting new ground.
void BM_LevelViewPanning(benchmark::State& state)
{
    ViewScene& scene = Scene();
    if (!scene.ready) {
        state.SkipWithError("the demo mission did not start");
        return;
    }
    i32 step = 0;
    for (auto _ : state) {
        i32 phase = step % 512, offset = (phase < 256 ? phase : 511 - phase) * 64;
        cameraX = std::clamp(scene.startX + offset - 8192, 2048, level.width * 1024 - 2048);
        cameraY = std::clamp(scene.startY + offset / 2 - 4096, 2048, level.height * 1024 - 2048);
        cameraYaw = (step * 2) % 1440;
        cameraMovedFrame = framecount;
        framecount++;
        step++;
        PlotLevelView();
    }
    cameraX = scene.startX, cameraY = scene.startY, cameraYaw = 0;
}
BENCHMARK(BM_LevelViewPanning)->Unit(benchmark::kMillisecond);

static const i32 BUSY_UNITS = 150, BUSY_COLUMNS = 15, BUSY_SPACING = 420, WIDEST_ZOOM = 250;
// Kinds the demo mission places, of every category.
static const u8 busyTypes[] = {2, 0, 1, 49, 47, 48, 25, 26, 70, 71, 20, 65, 33, 38, 43, 83};

// A grid of display units round the camera's focus, every tenth selected.
void PlaceBusyUnits()
{
    displayUnitCount = 0;
    for (i32 i = 0; i < BUSY_UNITS; i++) {
        UnitType* unit = &displayUnits[displayUnitCount++];
        u8 type = busyTypes[i % sizeof(busyTypes)];
        InitUnit(unit, type, (u8)(1 + i % 2), cameraX + (i % BUSY_COLUMNS - BUSY_COLUMNS / 2) * BUSY_SPACING,
                 cameraY + (i / BUSY_COLUMNS - 4) * BUSY_SPACING, 0, 0, 0, (i * 97) % 1440);
        unit->guid = FIRST_UNIT_GUID + (u32)i;
        unit->z = GetTerrainHeight(&level, unit->x, unit->y) + (unitInfo[type].category == CATEGORY_AIR ? 600 : 0);
        unit->selected = i % 10 == 0;
        unit->prev = unit->next = nullptr;
        unit->orderList = nullptr;
    }
}

static const i32 BUSY_SCENERY = 60, SCENERY_RING = 1400;
// Trees, houses and crates the demo maps use.
static const u8 busyScenery[] = {9, 23, 14, 44, 39, 45, 52};

// A ring of scenery items round the camera's focus, among the units; once.
void PlaceBusyScenery()
{
    static int placed = 0;
    if (placed++)
        return;
    for (i32 i = 0; i < BUSY_SCENERY; i++) {
        i32 ring = SCENERY_RING * (1 + i % 4), angle = i * 6;
        i32 x = cameraX + (i32)(ring * std::cos(angle * 0.0174533)),
            y = cameraY + (i32)(ring * std::sin(angle * 0.0174533));
        AddScenic(busyScenery[i % sizeof(busyScenery)], x, y, GetTerrainHeight(&level, x, y), i * 53 % 1440, 256, 256,
                  256);
    }
}

void SetUpBusyScene()
{
    ViewScene& scene = Scene();
    cameraX = scene.startX, cameraY = scene.startY, cameraYaw = 0;
    cameraZ = GetTerrainHeight(&level, cameraX, cameraY);
    cameraZoom = WIDEST_ZOOM;
    cameraMovedFrame = framecount;
    PlaceBusyUnits();
    PlaceBusyScenery();
}

void BM_LevelViewBusy(benchmark::State& state)
{
    ViewScene& scene = Scene();
    if (!scene.ready) {
        state.SkipWithError("the demo mission did not start");
        return;
    }
    SetUpBusyScene();
    for (auto _ : state) {
        framecount++;
        PlotLevelView();
    }
    i32 drawn = 0;
    for (i32 i = 0; i < displayUnitCount; i++)
        drawn += displayUnits[i].screenBox[0] != INT_MAX;
    state.counters["units drawn"] = drawn;
    state.counters["faces"] = totalFacesQueued;
}
BENCHMARK(BM_LevelViewBusy)->Unit(benchmark::kMillisecond);

static const i32 POOL_COLUMNS = 16, POOL_SPACING = 260;

// A point of a 16 x 16 grid round the camera's focus, a little above the ground.
void PoolPoint(i32 i, i32* x, i32* y, i32* z)
{
    *x = cameraX + (i % POOL_COLUMNS - POOL_COLUMNS / 2) * POOL_SPACING;
    *y = cameraY + (i / POOL_COLUMNS - POOL_COLUMNS / 2) * POOL_SPACING;
    *z = GetTerrainHeight(&level, *x, *y) + 300;
}

// The shots of every straight-flying kind, both muzzle flashes and debris,
// and every effect animation, rotated or plain, at every stage of their play.
void FillDisplayPools(WeaponSystemType* const* shots, i32 shotKinds)
{
    WeaponSystemType* effects[] = {globalFXSystems[FX_MUZZLE_FLASH], globalFXSystems[FX_MUZZLE_FLASH2],
                                   globalFXSystems[FX_DEBRIS]};
    for (i32 i = 0; i < MAX_MISSILES; i++) {
        MissileType& missile = missileDisplayCopy[i];
        missile = MissileType{};
        PoolPoint(i, &missile.x, &missile.y, &missile.z);
        missile.weaponSystem = i % 4 ? effects[i % 4 - 1] : shots[i / 4 % shotKinds];
        missile.heading = (i * 53) % 1440, missile.pitch = (i * 7) % 200;
        missile.timer = (i16)(1 + i % 8), missile.arcPhaseStep = 256, missile.arcHeight = 256;
    }
    missileDisplayCount = MAX_MISSILES;
    for (i32 i = 0; i < MAX_ANIM_FX; i++) {
        AnimFXType& effect = animFXDisplayCopy[i];
        effect = AnimFXType{};
        PoolPoint(i, &effect.x, &effect.y, &effect.z);
        effect.x += POOL_SPACING / 2;
        effect.effect = (u8)(i % ANIM_FX_EFFECTS);
        effect.frame = (u8)(i % 4);
        effect.width = effect.height = 256;
        effect.rotation = (u16)(i % 3 ? 0 : i % 359 + 1);
        effect.flags = (u8)(i % 2 ? ANIMFX_BLENDED : 0);
    }
    animFXDisplayCount = MAX_ANIM_FX;
}

// The widest view of the mission's start, with the mission's own units
// again and their sight.
void LookAtMissionStart()
{
    ViewScene& scene = Scene();
    cameraX = scene.startX, cameraY = scene.startY, cameraYaw = 0;
    cameraZ = GetTerrainHeight(&level, cameraX, cameraY);
    cameraZoom = WIDEST_ZOOM;
    cameraMovedFrame = framecount;
    SnapshotDisplayState();
    PublishDisplayState();
}

void BM_LevelViewFullPools(benchmark::State& state)
{
    if (!Scene().ready) {
        state.SkipWithError("the demo mission did not start");
        return;
    }
    LookAtMissionStart();
    MissileDrawCallback draws[] = {MissileDraw_JEEP,         MissileDraw_QORNTRACER, MissileDraw_SPG,
                                   MissileDraw_STEALTHLASER, MissileDraw_BIRDOFPREY, MissileDraw_DREADNOUGHT,
                                   MissileDraw_LASERTURRET,  MissileDraw_PHOENIX,    MissileDraw_BANSHEE,
                                   MissileDraw_ROBOTURRET};
    const i32 shotKinds = (i32)std::size(draws);
    WeaponSystemType shots[std::size(draws)] = {};
    WeaponSystemType* shotSystems[std::size(draws)];
    for (i32 k = 0; k < shotKinds; k++) {
        shots[k].missileDrawCallback = draws[k];
        shotSystems[k] = &shots[k];
    }
    FillDisplayPools(shotSystems, shotKinds);
    for (auto _ : state) {
        framecount++;
        PlotLevelView();
    }
    state.counters["faces"] = totalFacesQueued;
    missileDisplayCount = animFXDisplayCount = 0;
}
BENCHMARK(BM_LevelViewFullPools)->Unit(benchmark::kMillisecond);

// The display units nearest the camera's focus, the launchers and targets
// of the beams.
std::vector<const UnitType*> UnitsNearFocus(size_t count)
{
    std::vector<const UnitType*> units;
    for (i32 i = 0; i < displayUnitCount; i++)
        units.push_back(&displayUnits[i]);
    auto distance = [](const UnitType* u) { return std::llabs((i64)u->x - cameraX) + std::llabs((i64)u->y - cameraY); };
    std::sort(units.begin(), units.end(),
              [&](const UnitType* a, const UnitType* b) { return distance(a) < distance(b); });
    units.resize(std::min(units.size(), count));
    return units;
}

void BM_LevelViewWeaponFamilies(benchmark::State& state)
{
    if (!Scene().ready) {
        state.SkipWithError("the demo mission did not start");
        return;
    }
    LookAtMissionStart();
    std::vector<const UnitType*> ends = UnitsNearFocus(8);
    if (ends.size() < 2) {
        state.SkipWithError("no units in sight");
        return;
    }
    MissileDrawCallback draws[] = {MissileDraw_DRAGOON,     MissileDraw_SLAYER,      MissileDraw_MISTANK,
                                   MissileDraw_MK3WALKER,   MissileDraw_GRENADIER,   MissileDraw_BATTLEDROID,
                                   MissileDraw_GUNSHIP,     MissileDraw_MOBSAM,      MissileDraw_SAMTURRET,
                                   MissileDraw_HUNTER,      MissileDraw_MISSILESILO, MissileDraw_STBOMB,
                                   MissileDraw_MINESWEEPER, MissileDraw_SUBMARINE,   MissileDraw_ASSAULTLASER,
                                   MissileDraw_ELIMINATOR,  MissileDraw_EMTROOP,     MissileDraw_DEVASTATOR};
    const i32 kinds = (i32)std::size(draws);
    WeaponSystemType systems[std::size(draws)] = {};
    for (i32 k = 0; k < kinds; k++)
        systems[k].missileDrawCallback = draws[k], systems[k].muzzleY = 100, systems[k].muzzleZ = 80;
    for (i32 i = 0; i < MAX_MISSILES; i++) {
        MissileType& missile = missileDisplayCopy[i];
        missile = MissileType{};
        PoolPoint(i, &missile.x, &missile.y, &missile.z);
        missile.weaponSystem = &systems[i % kinds];
        missile.heading = (i * 53) % 1440, missile.pitch = (i * 7) % 200;
        missile.timer = (i16)(20 + i % 8);
        const UnitType* from = ends[(size_t)i % ends.size()];
        const UnitType* to = ends[(size_t)(i + 1) % ends.size()];
        missile.launcherGuid = from->guid, missile.targetGuid = to->guid;
        if (missile.weaponSystem->missileDrawCallback == MissileDraw_EMTROOP ||
            missile.weaponSystem->missileDrawCallback == MissileDraw_DEVASTATOR)
            missile.vx = to->x, missile.vy = to->y, missile.vz = to->z + 200;
        else
            missile.vx = from->x, missile.vy = from->y, missile.vz = from->z + 200;
        if (missile.weaponSystem->missileDrawCallback == MissileDraw_ASSAULTLASER ||
            missile.weaponSystem->missileDrawCallback == MissileDraw_ELIMINATOR)
            missile.x = to->x, missile.y = to->y, missile.z = to->z + 100;
    }
    missileDisplayCount = MAX_MISSILES;
    for (auto _ : state) {
        framecount++;
        PlotLevelView();
    }
    state.counters["faces"] = totalFacesQueued;
    state.counters["bubbles"] = CountParticles(&visualParticles);
    missileDisplayCount = 0;
}
BENCHMARK(BM_LevelViewWeaponFamilies)->Unit(benchmark::kMillisecond);

// The busy scene's fog of war: the grids from its units, then the shade,
// as every drawn frame makes them (the shade on a frame that refreshes it).
void BM_BusyFogOfWar(benchmark::State& state)
{
    if (!Scene().ready) {
        state.SkipWithError("the demo mission did not start");
        return;
    }
    SetUpBusyScene();
    for (auto _ : state) {
        framecount = 40;
        UpdateVisibility();
        UpdateFogShade();
    }
}
BENCHMARK(BM_BusyFogOfWar)->Unit(benchmark::kMicrosecond);

// The busy scene's scenery pass alone, into a face queue reset each time.
void BM_BusyScenery(benchmark::State& state)
{
    if (!Scene().ready) {
        state.SkipWithError("the demo mission did not start");
        return;
    }
    SetUpBusyScene();
    framecount++;
    PlotLevelView();
    for (auto _ : state) {
        resetFaceQueue((u16)viewRect.left, (u16)viewRect.top, (u16)(viewRect.right + 1), (u16)(viewRect.bottom + 1));
        DrawAllScenery();
    }
    state.counters["faces"] = (double)getFaceCount();
}
BENCHMARK(BM_BusyScenery)->Unit(benchmark::kMicrosecond);

static const i32 BUSY_BURSTS = 4, PARTICLE_KINDS_SHOWN = 3;

// Wakes, smoke and flames of every age through the scene, four tanks blown
// apart in the air among the units, and snow; once.
void StartBusyEffects()
{
    static int started = 0;
    if (started++)
        return;
    for (i32 i = 0; i < PARTICLE_POOL_SIZE; i++) {
        i32 x = cameraX + (i % 64 - 32) * 90, y = cameraY + (i / 64 - 8) * 260;
        AddParticle((u16)(i % PARTICLE_KINDS_SHOWN), x, y, GetTerrainHeight(&level, x, y) + 200 + i % 300, 0, 0, 0,
                    i % 128);
    }
    for (i32 burst = 0; burst < BUSY_BURSTS; burst++)
        SpawnObjectFragments(unitInfo[UTYPE_METANKB].object, 10, 256, cameraX + (burst - 2) * 1500, cameraY + 800,
                             GetTerrainHeight(&level, cameraX, cameraY) + 900, 0, 0, 0, burst % 2, 0);
    StartWeather(WEATHER_SNOW, 200, 100, 0);
}

void BM_LevelViewBusyEffects(benchmark::State& state)
{
    if (!Scene().ready) {
        state.SkipWithError("the demo mission did not start");
        return;
    }
    SetUpBusyScene();
    StartBusyEffects();
    for (auto _ : state) {
        framecount++;
        PlotLevelView();
    }
    state.counters["particles"] = CountParticles(&gameParticles) + CountParticles(&visualParticles);
    state.counters["fragments"] = CountFragments();
    state.counters["faces"] = totalFacesQueued;
}
BENCHMARK(BM_LevelViewBusyEffects)->Unit(benchmark::kMillisecond);

} // namespace
