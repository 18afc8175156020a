/*
 * Tests the two particle pools: gameParticles holds flames, which burn units and so belong to the
 * simulation, while visualParticles holds wakes and trails that are there to be seen. AddParticle
 * fills a slot and links it at the tail of the pool's ring, and PollParticles moves and ages both
 * pools. Since wakes and trails depend on what the local player sees, they must not touch the
 * simulation or its random generator. Drawing reads the pools through the camera set by
 * LookAlongY.
 */
#include "weapons/effects_fixture.h"

#include "game/gamethread.h"
#include "platform/mem.h"
#include "platform/random.h"
#include "render/engine.h"
#include "render/lscape.h"
#include "render/raster/pelvane.h"

#include <vector>

namespace {

struct ParticlesTest : EffectsTest {
    // Counts the polls until the pool is empty. The limit of 100 turns a particle that never dies
    // into a failed comparison instead of an endless loop.
    static i32 Polls(ParticlePoolType* pool)
    {
        i32 frames = 0;
        while (CountParticles(pool) && frames < 100) {
            PollParticles();
            frames++;
        }
        return frames;
    }
    // The game pool's particles and every unit's hit points and walk, in order.
    static u64 SimulationHash()
    {
        // Each value is mixed in by an exclusive or and then a multiplication, so the order counts
        // as well as the values. Two runs match only if particles and units also stand in the same
        // list order.
        u64 hash = 1469598103934665603ull;
        auto mix = [&hash](i64 value) { hash = (hash ^ (u64)value) * 1099511628211ull; };
        // The particle list is a ring that ends at its head again, not at null.
        for (ParticleType* p = gameParticles.head->next; p != gameParticles.head; p = p->next)
            for (i64 value : {(i64)p->x, (i64)p->y, (i64)p->z, (i64)p->vz, (i64)p->life})
                mix(value);
        for (UnitType* unit = unitListRoot->next; unit != unitListRoot; unit = unit->next)
            mix(unit->hitPoints), mix(unit->animSeq);
        return hash;
    }
};

TEST_F(ParticlesTest, AFullPoolRefusesTheNextAndTakesASlotFreedBehindTheCursor)
{
    for (i32 i = 0; i < PARTICLE_POOL_SIZE; i++)
        AddParticle(PARTICLE_FLAME, 1000, 1000, 5000, 0, 0, 0, PARTICLE_FULL_LIFE);
    ASSERT_EQ(CountParticles(&gameParticles), PARTICLE_POOL_SIZE);
    AddParticle(PARTICLE_FLAME, 7, 7, 7, 0, 0, 0, PARTICLE_FULL_LIFE);
    EXPECT_EQ(CountParticles(&gameParticles), PARTICLE_POOL_SIZE) << "dropped";
    EXPECT_EQ(CountParticles(&visualParticles), 0) << "flames never spill into the visual pool";
    // Free slot 10, well behind the cursor on the last slot.
    ParticleType* freed = &gameParticles.slots[10];
    // Frees the slot by hand, which takes two things: unlinking it from the ring and a negative
    // life, which marks the slot as free.
    freed->prev->next = freed->next;
    freed->next->prev = freed->prev;
    freed->life = -1;
    AddParticle(PARTICLE_FLAME, 7, 8, 9, 0, 0, 0, PARTICLE_FULL_LIFE);
    EXPECT_EQ(CountParticles(&gameParticles), PARTICLE_POOL_SIZE);
    EXPECT_EQ(freed->x, 7);
    // The cursor stays on the slot last handed out, so the search went round from the end of the
    // pool to slot 10.
    EXPECT_EQ(gameParticles.cursor, 10);
    EXPECT_EQ(gameParticles.head->prev, freed) << "appended at the tail";
}

TEST_F(ParticlesTest, EachKindLivesItsFrames)
{
    struct {
        u16 kind;
        ParticlePoolType* pool;
        i32 frames;
    } cases[] = {
        {PARTICLE_SHIPWAKE, &visualParticles, 16},
        {PARTICLE_SUBWAKE, &visualParticles, 16},
        {PARTICLE_TRAIL, &visualParticles, 16},
        {PARTICLE_FLAME, &gameParticles, 22},
    };
    for (const auto& c : cases) {
        // One particle at a time, high above the ground, so that age alone ends it.
        AddParticle(c.kind, 3000, 3000, 9000, 1, 1, 0, PARTICLE_FULL_LIFE);
        EXPECT_EQ(Polls(c.pool), c.frames) << "kind " << c.kind;
    }
}

TEST_F(ParticlesTest, WakesDriftFlatAndADivingTrailBounces)
{
    AddParticle(PARTICLE_SHIPWAKE, 3000, 3000, 2500, 10, -20, 40, PARTICLE_FULL_LIFE);
    AddParticle(PARTICLE_TRAIL, 4000, 4000, FLAT_GROUND + 5, 0, 0, -30, PARTICLE_FULL_LIFE);
    AddParticle(PARTICLE_TRAIL, 5000, 5000, FLAT_GROUND + 5, 0, 0, -10, PARTICLE_FULL_LIFE);
    PollParticles();
    // New particles join at the tail, so the ring gives them in the order they were added.
    ParticleType* wake = visualParticles.head->next;
    ParticleType* diving = wake->next;
    ParticleType* slow = diving->next;
    EXPECT_EQ(wake->x, 3010);
    EXPECT_EQ(wake->y, 2980);
    EXPECT_EQ(wake->z, 2500) << "a wake keeps to the water";
    EXPECT_EQ(wake->life, PARTICLE_FULL_LIFE - 8);
    // The trail starts 5 above the ground and moves by -30, so it ends this poll 25 below. Just
    // its speed is turned round; the height is not corrected.
    EXPECT_EQ(diving->z, FLAT_GROUND - 25);
    EXPECT_EQ(diving->vz, 30) << "bounced off the ground";
    EXPECT_EQ(slow->vz, -10) << "only faster than 10 bounces";
}

TEST_F(ParticlesTest, EveryTwentyFifthLiveFlameBurnsTheUnitUnderIt)
{
    UnitType* tower = Add(1, TOWER, 3000, 3000);
    tower->hitPoints = 500;
    // With 30 flames exactly one is a twenty-fifth; the next would be the fiftieth.
    for (i32 i = 0; i < 30; i++)
        AddParticle(PARTICLE_FLAME, 3000 + 40, 3000 - 40, 2200, 0, 0, 0, PARTICLE_FULL_LIFE);
    ParticleType* twentyFifth = &gameParticles.slots[24];
    PollParticles();
    EXPECT_EQ(CountParticles(&gameParticles), 29) << "the burning flame is spent";
    // The flame that burns a unit is used up at once, shown by its negative life, while its
    // neighbours in slots 23 and 25 go on.
    EXPECT_LT(twentyFifth->life, 0);
    EXPECT_GE(gameParticles.slots[23].life, 0);
    EXPECT_GE(gameParticles.slots[25].life, 0);
}

TEST_F(ParticlesTest, AFlameTakingATroopsLastHitPointsGivesTheBurningDeath)
{
    struct {
        i16 hitPointsLeft;
        u8 walk;
    } cases[] = {{0, 3}, {100, 1}};
    // A troop at 0 hit points that a flame burns changes to walk 3, and one with 100 keeps walk 1.
    u32 guid = 1;
    for (const auto& c : cases) {
        UnitType* troop = Add(guid++, TROOPER, 4000, 4000);
        troop->hitPoints = c.hitPointsLeft;
        troop->animSeq = 1;
        for (i32 i = 0; i < 25; i++)
            AddParticle(PARTICLE_FLAME, 4000, 4000, 2200, 0, 0, 0, PARTICLE_FULL_LIFE);
        PollParticles();
        EXPECT_EQ(troop->animSeq, c.walk) << "hit points " << c.hitPointsLeft;
        // Rebuilding the pools clears the 24 flames left over, so the next case again has exactly
        // 25.
        FreeParticles();
        ASSERT_EQ(InitParticles(), 1);
        troop->flags |= UNIT_DESTROYED;
        // Both cases use the same spot. The first troop is moved far away so that the next flame
        // finds the second one.
        troop->x = -100000;
    }
}

TEST_F(ParticlesTest, FlamesBurnAlikeWhateverTheLocalPlayerSees)
{
    std::vector<u64> hashes;
    std::vector<u16> surface(640 * 480);
    LookAlongY(20000.0f);
    for (i32 local : {1, 2}) {
        FreeParticles();
        ASSERT_EQ(InitParticles(), 1);
        for (UnitType* unit = unitListRoot->next; unit != unitListRoot;) {
            // The next unit is read before the removal, because the removed unit's link can no
            // longer be relied on.
            UnitType* next = unit->next;
            RemoveUnit(unit);
            unit = next;
        }
        localPlayer = local;
        SeeEverything(local == 1 ? FOG_VISIBLE : FOG_UNEXPLORED);
        UnitType* ship = Add(10, DESTROYER, 6000, 6000);
        ship->speed = 40;
        for (i32 i = 0; i < 4; i++)
            Add(20 + (u32)i, i % 2 ? TROOPER : TANK, 2000 + 900 * i, 3000)->hitPoints = 300;
        // Both runs start at the same game frame, so anything timed by the frame number behaves
        // alike.
        gframecount = 0;
        for (i32 frame = 0; frame < 40; frame++) {
            // The flames lie from x 2000 to 4880, over the four units that stand 900 apart from
            // 2000 to 4700. They sink by 2 a frame and drift by -1, 0 or 1.
            for (i32 i = 0; i < 25; i++)
                AddParticle(PARTICLE_FLAME, 2000 + 120 * i, 3000, 2300, (i % 3) - 1, 0, -2, PARTICLE_FULL_LIFE);
            // Wakes fill the visual pool only where this player looks.
            for (i32 i = 0; i < 40; i++)
                EmitShipWake(ship);
            PollParticles();
            // One run draws and the other does not, so drawing that changed the simulation would
            // show up as well.
            if (local == 1)
                DrawParticles(surface.data(), 640);
            gframecount++;
        }
        // Makes sure the two runs really differed in what was seen; without that, equal hashes
        // would prove little.
        EXPECT_EQ(CountParticles(&visualParticles) > 0, local == 1);
        hashes.push_back(SimulationHash());
    }
    EXPECT_EQ(hashes[0], hashes[1]);
}

TEST_F(ParticlesTest, WakesAndTrailsLeaveTheGamesGeneratorAlone)
{
    UnitType* ship = Add(1, SKIFF, 3000, 3000);
    UnitType* submarine = Add(2, SUBMARINE, 5000, 3000);
    UnitType* jet = Add(3, AVENGER, 3000, 6000);
    jet->z = 6000;
    jet->params[15] = 1;
    ResetGameRandom();
    EmitShipWake(ship);
    EmitShipWake(submarine);
    EmitEngineTrail(jet);
    // An unchanged seed shows that nothing was drawn from the game's generator. A draw here would
    // make the simulation depend on what a player sees.
    EXPECT_EQ(randomSeed, (u32)RANDOM_START_SEED);
    // Each wake call adds 4 particles and the jet's trail 8, and a submarine leaves its own kind
    // of wake.
    EXPECT_EQ(CountParticles(&visualParticles), 4 + 4 + 8);
    i32 kinds[PARTICLE_KINDS] = {};
    for (ParticleType* p = visualParticles.head->next; p != visualParticles.head; p = p->next)
        kinds[p->kind]++;
    EXPECT_EQ(kinds[PARTICLE_SHIPWAKE], 4);
    EXPECT_EQ(kinds[PARTICLE_SUBWAKE], 4);
    EXPECT_EQ(kinds[PARTICLE_TRAIL], 8);
    for (ParticleType* p = visualParticles.head->next; p != visualParticles.head; p = p->next)
        if (p->kind == PARTICLE_TRAIL) {
            EXPECT_LE(p->vz, 0) << "a taking-off jet blows its trail down";
        }
}

TEST_F(ParticlesTest, NothingIsEmittedOffTheMapOrOutOfSight)
{
    struct {
        i32 x, y;
        // The map is 8 tiles of 1024, so x 8192 is the first value off it. The last case lies on
        // the map, but explored ground that is not in view is not enough.
        u8 fog;
    } cases[] = {
        {-10, 3000, FOG_VISIBLE},          {3000, -1, FOG_VISIBLE},    {8 * 1024, 3000, FOG_VISIBLE},
        {3000, 8 * 1024 + 5, FOG_VISIBLE}, {3000, 3000, FOG_EXPLORED},
    };
    u32 guid = 1;
    for (const auto& c : cases) {
        SeeEverything(c.fog);
        UnitType* ship = Add(guid++, DESTROYER, c.x, c.y);
        UnitType* jet = Add(guid++, AVENGER, c.x, c.y);
        EmitShipWake(ship);
        EmitEngineTrail(jet);
        EXPECT_EQ(CountParticles(&visualParticles), 0) << c.x << ", " << c.y;
    }
}

TEST_F(ParticlesTest, DrawingPutsAShadedTwoByTwoBlockInsideTheWindowOnly)
{
    std::vector<u16> surface(640 * 480, 0);
    LookAlongY(5000.0f);
    AddParticle(PARTICLE_SHIPWAKE, 0, 0, 0, 0, 0, 0, PARTICLE_FULL_LIFE);
    // This one lies far outside the window. If it were drawn, more than the 4 pixels of the first
    // would be set.
    AddParticle(PARTICLE_SHIPWAKE, -100000, 0, 0, 0, 0, 0, PARTICLE_FULL_LIFE);
    DrawParticles(surface.data(), 640);
    i32 set = 0;
    for (u16 pixel : surface)
        set += pixel != 0;
    EXPECT_EQ(set, 4);
    u16 colour = surface[(std::size_t)viewCentreY * 640 + viewCentreX];
    EXPECT_NE(colour, 0);
    // The opposite corner has the same colour, so the block is shaded as one and reaches right and
    // down from its point.
    EXPECT_EQ(surface[(std::size_t)(viewCentreY + 1) * 640 + viewCentreX + 1], colour);
}

// A game cannot start without its flame pool: the pools are not made by
// halves, and the failure is logged.
TEST_F(ParticlesTest, APoolThatCannotBeAllocatedFailsWithALogLine)
{
    FreeParticles();
    std::vector<void*> filler;
    // Takes memory in 4096-byte blocks until none is left. The pools were freed before, so
    // InitParticles has to ask for new memory and fails.
    while (void* block = AllocMem(4096, "filler", __FILE__, __LINE__))
        filler.push_back(block);
    EXPECT_EQ(InitParticles(), 0);
    EXPECT_TRUE(Logged("InitParticles: Out of memory for Particles"));
    EXPECT_EQ(gameParticles.slots, nullptr);
    EXPECT_EQ(visualParticles.slots, nullptr);
    // Without pools, adding and polling must do nothing rather than follow a null pointer.
    AddParticle(PARTICLE_FLAME, 1, 1, 1, 0, 0, 0, PARTICLE_FULL_LIFE);
    PollParticles();
    // Gives the memory back, so that whatever runs after this test can allocate again.
    for (void* block : filler)
        FreeMem(block);
}

} // namespace
