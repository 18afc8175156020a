// Route planning on a 128 x 128 map with a few hundred obstacles of the
// route's class and three dozen buildings, over short and long routes.
// Aim: a median of at most 1 ms per planning.
#include "platform/mem.h"
#include "render/qmt3d.h"
#include "unitinfo/unitinfo.h"
#include "world/boundary.h"
#include "world/boundquery.h"
#include "world/buildbound.h"
#include "world/level.h"
#include "world/units.h"
#include "world/vecroute.h"

#include <benchmark/benchmark.h>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <utility>
#include <vector>

namespace {

// Builds one fixed world of obstacles and buildings, draws random routes between free points in
// it, and times the planning of each. The world is made on first use and shared by both
// benchmarks, which differ only in the length of their routes. All random choices come from one
// seed that runs on from the world to the routes, so adding or removing a draw changes everything
// after it.
enum : int { MAP_SIDE = 128, OBSTACLES = 400, BUILDINGS = 36, ROUTES = 200, BUILDING_ROW = UTYPE_TANKER1 };
const i32 MAP_UNITS = MAP_SIDE * 1024;

struct RouteCaseType {
    i32 x1, y1, x2, y2;
};

QmtObjectType buildingModel;
u32 seed = 12345;

// Gives a value from 0 to range - 1, so the range must be above 0. The shift drops the lowest
// bits, which repeat after short periods in a generator of this kind.
i32 Next(i32 range)
{
    seed = seed * 1103515245u + 12345u;
    return (i32)((seed >> 8) % (u32)range);
}

// A ring of corners round the centre, clockwise, so open outside.
void AddObstacle(i32 cx, i32 cy, i32 radius, int corners)
{
    BoundaryListType* polygon = AddBoundaryPolygon(level.boundaries[0], corners);
    for (int i = 0; i < corners; i++) {
        double angle = -2.0 * 3.141592653589793 * i / corners;
        polygon->vertices[i].x = (float)(cx + radius * std::cos(angle));
        // Odd corners are raised by one unit, so that no edge is exactly level: corners 1 and 2 of
        // a hexagon would otherwise share the same y.
        polygon->vertices[i].y = (float)(cy + radius * std::sin(angle)) + (float)(i & 1);
    }
    CalculateBoundaryEdges(polygon);
}

void BuildWorld()
{
    static bool built = false;
    if (built)
        return;
    built = true;
    InitMem(MEM_SOFTWARE_POOL);
    InitLevel(&level);
    level.width = level.height = MAP_SIDE;
    BoundaryListType* enclosing = AddBoundaryPolygon(level.boundaries[0], 4);
    // Wound the opposite way to the obstacles, so the inside is open. The extra 4 units tilt the
    // two long level edges slightly.
    const float corners[4][2] = {
        {0, 0}, {(float)MAP_UNITS, 4}, {(float)MAP_UNITS, (float)MAP_UNITS}, {0, (float)MAP_UNITS + 4}};
    for (int i = 0; i < 4; i++)
        enclosing->vertices[i].x = corners[i][0], enclosing->vertices[i].y = corners[i][1];
    CalculateBoundaryEdges(enclosing);
    // Obstacles on a jittered grid so that they keep apart.
    for (int i = 0; i < OBSTACLES; i++) {
        // Neighbouring centres are at least 6300 - 1499 = 4801 apart, and two radii add up to at
        // most 1999 + 1999 = 3998, so obstacles cannot touch. A larger jitter or radius has to
        // keep within that margin.
        i32 cx = 3000 + (i % 20) * 6300 + Next(1500), cy = 3000 + (i / 20) * 6300 + Next(1500);
        AddObstacle(cx, cy, 800 + Next(1200), 6 + Next(10));
    }
    InitUnitList();
    InitFindVecRoute();
    unitInfo[BUILDING_ROW].category = CATEGORY_BUILDING;
    buildingModel.minX = buildingModel.minY = -500;
    buildingModel.maxX = buildingModel.maxY = 500;
    // The table keeps a pointer to the model, which is why the model is not a local.
    unitInfo[BUILDING_ROW].object = &buildingModel;
    for (int i = 0; i < BUILDINGS; i++) {
        // Every third cell of the obstacle grid, 18900 units apart; 6150 is halfway between the
        // unjittered centres at 3000 and 9300.
        i32 x = 6150 + (i % 6) * 6300 * 3, y = 6150 + (i / 6) * 6300 * 3;
        AddBuildingBoundary(AddUnit(0x1000 + i, BUILDING_ROW, 1, x, y, 0, 0, 0, Next(1440)));
    }
}

int IsFreeSpot(i32 x, i32 y)
{
    return IsValidRoutePoint(0, x, y) && IsPointOpen(0, x, y);
}

std::vector<RouteCaseType> MakeRoutes(i32 minLength, i32 maxLength)
{
    std::vector<RouteCaseType> routes;
    // Draws until enough routes pass, so a length range that hardly any pair of free points can
    // meet would keep this loop running without end.
    while ((int)routes.size() < ROUTES) {
        i32 x1 = 1000 + Next(MAP_UNITS - 2000), y1 = 1000 + Next(MAP_UNITS - 2000);
        i32 x2 = 1000 + Next(MAP_UNITS - 2000), y2 = 1000 + Next(MAP_UNITS - 2000);
        double length = std::hypot((double)(x2 - x1), (double)(y2 - y1));
        if (length < minLength || length > maxLength || !IsFreeSpot(x1, y1) || !IsFreeSpot(x2, y2))
            continue;
        routes.push_back({x1, y1, x2, y2});
    }
    return routes;
}

void PlanRoutes(benchmark::State& state, i32 minLength, i32 maxLength)
{
    BuildWorld();
    std::vector<RouteCaseType> routes = MakeRoutes(minLength, maxLength);
    UnitType unit{};
    unit.waypointIndex = -1;
    // Each route's quickest planning, so that a slow case is the route's own
    // and not a pause of the machine.
    std::vector<double> micros(routes.size(), 1e30);
    size_t next = 0;
    i64 waypoints = 0, plannings = 0;
    for (auto _ : state) {
        size_t index = next++ % routes.size();
        const RouteCaseType& route = routes[index];
        auto start = std::chrono::steady_clock::now();
        int result = FindVecRoute(&unit, route.x1, route.y1, route.x2, route.y2, 1, nullptr);
        auto end = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(result);
        micros[index] = std::min(micros[index], std::chrono::duration<double, std::micro>(end - start).count());
        waypoints += unit.waypointCount;
        plannings++;
    }
    std::sort(micros.begin(), micros.end());
    // With 200 routes this is entry 100 of the sorted best times, so each route counts once
    // however often it was planned.
    state.counters["median_us"] = micros[micros.size() / 2];
    state.counters["slowest_us"] = micros.back();
    state.counters["waypoints"] = (double)waypoints / (double)plannings;
    // The unit is a local but the pool stays open after the benchmark, so the list still held by
    // the unit is freed here.
    if (unit.waypoints)
        FreeMem(unit.waypoints);
}

void BM_ShortRoutes(benchmark::State& state)
{
    PlanRoutes(state, 2000, 12000);
}

void BM_LongRoutes(benchmark::State& state)
{
    // Points keep 1000 units from the map's edge, so no route exceeds about 182,500 units and only
    // the lower limit rejects any.
    PlanRoutes(state, 80000, 200000);
}

BENCHMARK(BM_ShortRoutes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LongRoutes)->Unit(benchmark::kMicrosecond);

} // namespace
