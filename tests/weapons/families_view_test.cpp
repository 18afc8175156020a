#include "game/gametick.h"
#include "game/handover.h"
#include "session/players.h"
#include "render/engine.h"
#include "support/demoview.h"
#include "support/simhash.h"
#include "ui/camera.h"
#include "weapons/missiles.h"
#include "weapons/particles.h"
#include "weapons/weapons.h"
#include "world/heights.h"
#include "world/level.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

template <typename T>
void Fold(u64* hash, const T& value)
{
    FoldHashBytes(hash, &value, sizeof(value));
}

// The units, players and generator, and the missiles and flames in flight.
u64 BattleHash()
{
    u64 hash = HashSimulation();
    for (const MissileType* m = missileListHead->next; m; m = m->next) {
        Fold(&hash, m->x), Fold(&hash, m->y), Fold(&hash, m->z), Fold(&hash, m->vx), Fold(&hash, m->vy);
        Fold(&hash, m->vz), Fold(&hash, m->timer), Fold(&hash, m->hitPoints), Fold(&hash, m->life);
    }
    for (const ParticleType* p = gameParticles.head->next; p != gameParticles.head; p = p->next)
        Fold(&hash, p->x), Fold(&hash, p->y), Fold(&hash, p->z), Fold(&hash, p->life);
    return hash;
}

// The kinds of the missiles in flight that are not straight shots or effects.
i32 CountFamilyMissiles()
{
    i32 count = 0;
    for (const MissileType* m = missileListHead->next; m; m = m->next) {
        const char* name = WeaponCallbackName(m->weaponSystem->missileUpdateCallback);
        count += name && std::string(name) != "MissileUpdate_JEEP" && std::string(name) != "MissileUpdate_SPG" &&
                 std::string(name) != "MissileUpdate_STEALTHLASER" && std::string(name) != "MissileUpdate_BANSHEE";
    }
    return count;
}

// The armoury battle of the demo mission, played frame by frame and drawn
// after each, keeps the same simulation whoever the local player is, where
// the camera looks and which device draws: drawing takes nothing from the
// game and gives nothing to it.
TEST(WeaponFamiliesViewTest, TheArmouryBattleKeepsItsHashWhateverIsDrawn)
{
    struct {
        int hardware;
        i32 local;
        i32 cameraTileX, cameraTileY;
    } runs[] = {{0, 1, 55, 52}, {0, 2, 20, 40}, {1, 1, 56, 44}};
    std::vector<u64> hashes;
    for (const auto& run : runs) {
        DemoViewType demo;
        ASSERT_EQ(demo.Start(run.hardware), 1);
        localPlayer = run.local;
        cameraX = run.cameraTileX * 1024, cameraY = run.cameraTileY * 1024;
        cameraZ = GetTerrainHeight(&level, cameraX, cameraY);
        i32 mostInFlight = 0;
        for (i32 frame = 0; frame < 80; frame++) {
            GameTick();
            gframecount++;
            mostInFlight = std::max(mostInFlight, CountFamilyMissiles());
            SnapshotDisplayState();
            PublishDisplayState();
            framecount = framecount + 1;
            PlotLevelView();
            if (frame % 20 == 19)
                DumpDemoView(DemoViewPixels(),
                             ("armoury-" + std::to_string(hashes.size()) + "-" + std::to_string(frame)).c_str());
        }
        EXPECT_GT(mostInFlight, 0) << "the families fire";
        hashes.push_back(BattleHash());
        demo.Stop();
    }
    EXPECT_EQ(hashes[1], hashes[0]) << "another local player and camera";
    EXPECT_EQ(hashes[2], hashes[0]) << "the 3D device";
}

} // namespace
