/*
 * Moves, ages and draws small coloured particles held in two fixed pools: flames, which can hurt
 * units, in one and the purely visual kinds in the other. AddParticle chooses the pool by kind and
 * appends to its circular list, PollParticles moves both lists and unlinks what has burnt out, and
 * DrawParticles plots each particle as a block of two by two pixels. A negative life marks a free
 * slot, so a linked particle must not keep one past its own step. Each pool's mutex guards its
 * list and slots while particles are added, moved, counted or drawn. InitParticles must come
 * first; without pools the other calls do nothing.
 */
#include "weapons/particles.h"

#include "session/globals.h"
#include "platform/debug.h"
#include "platform/mem.h"
#include "render/engine.h"
#include "render/lscape.h"
#include "render/raster/pelvane.h"
#include "unitinfo/unitinfo.h"
#include "weapons/damage.h"
#include "world/heights.h"
#include "world/level.h"
#include "world/units.h"

#include <algorithm>
#include <cstdlib>

ParticlePoolType gameParticles, visualParticles;

static u16* particleColours;

enum : i32 {
    RAMP_STEPS = 8,
    WAKE_DECAY = 8,
    FLAME_DECAY = 6,
    TRAIL_BOUNCE_SPEED = -10,
    FLAME_HIT_EVERY = 25,
    FLAME_REACH = 4000,
    FLAME_TOUCH = 50,
    FLAME_TROOP_DAMAGE = 4,
    FLAME_OTHER_DAMAGE = 2,
    FULL_FRACTION = 256,
    PARTICLE_BASE_FOG = 10,
    PARTICLE_FOG_START = -13000,
    PARTICLE_FOG_RANGE = 2000,
    PARTICLE_FOG_SPAN = 21,
    FLICKER_SPAN = 5,
    BURNING_DEATH = 3,
};

// Four ramps of eight, bright to dark: foam, blue-grey wake, smoke, flame.
static void FillRamps(u8* palette)
{
    static const u8 flame[RAMP_STEPS][3] = {{255, 255, 0}, {255, 190, 0}, {255, 125, 0}, {255, 60, 0},
                                            {222, 65, 20}, {189, 70, 40}, {156, 75, 60}, {120, 80, 80}};
    // Step 0 is the bright end of each ramp. Foam, for instance, runs from 255, 255, 255 down to
    // 143, 143, 227 at step 7.
    for (i32 i = 0; i < RAMP_STEPS; i++) {
        const u8 ramps[PARTICLE_KINDS][3] = {
            {(u8)(255 - 16 * i), (u8)(255 - 16 * i), (u8)(255 - 4 * i)},
            {(u8)(160 - 9 * i), (u8)(160 - 9 * i), (u8)(200 - 4 * i)},
            {(u8)(220 - 23 * i), (u8)(180 - 17 * i), (u8)(180 - 17 * i)},
            {flame[i][0], flame[i][1], flame[i][2]},
        };
        for (i32 kind = 0; kind < PARTICLE_KINDS; kind++)
            std::copy(ramps[kind], ramps[kind] + 3, palette + 3 * (kind * RAMP_STEPS + i));
    }
}

// The colour number of a kind at a ramp step (0 darkest, 7 brightest).
static i32 RampColour(i32 kind, i32 step)
{
    // The palette stores bright colours first, so the step is turned round: kind 3 at step 7 gives
    // 24 and at step 0 gives 31. The clamp keeps an odd step from running into a neighbouring
    // kind's ramp.
    return kind * RAMP_STEPS + (RAMP_STEPS - 1 - std::clamp<i32>(step, 0, RAMP_STEPS - 1));
}

static void EmptyPool(ParticlePoolType* pool)
{
    // An empty list is the head linked to itself in both directions, so walks end on reaching the
    // head, not on null.
    pool->head->next = pool->head->prev = pool->head;
    for (i32 i = 0; i < PARTICLE_POOL_SIZE; i++)
        pool->slots[i] = ParticleType{0, 0, 0, 0, 0, 0, 0, -1, 0, nullptr, nullptr};
    // The cursor moves on before it looks, so starting at the last slot makes slot 0 the first one
    // taken.
    pool->cursor = PARTICLE_POOL_SIZE - 1;
}

static int MakePool(ParticlePoolType* pool, const char* description)
{
    u32 size = (u32)sizeof(ParticleType) * (PARTICLE_POOL_SIZE + 1);
    pool->head = (ParticleType*)AllocMem(size, description, __FILE__, __LINE__);
    if (!pool->head) {
        DebugPrintf("InitParticles: Out of memory for %s (%u bytes)\n", description, size);
        return 0;
    }
    // Head and slots share one block, so freeing the head frees both.
    pool->slots = pool->head + 1;
    EmptyPool(pool);
    return 1;
}

static void FreePool(ParticlePoolType* pool)
{
    std::lock_guard<std::mutex> lock(pool->mutex);
    FreeMem(pool->head);
    // Cleared under the mutex, so a caller that was waiting for it finds null and returns.
    pool->head = pool->slots = nullptr;
}

int InitParticles()
{
    FreeParticles();
    u8 palette[256 * 3] = {};
    FillRamps(palette);
    particleColours = createShadeTable(palette);
    if (!particleColours) {
        DebugPrintf("InitParticles: Out of memory for the particle colours\n");
        return 0;
    }
    if (!MakePool(&gameParticles, "Particles") || !MakePool(&visualParticles, "Visual particles")) {
        // Also releases the colours and the first pool when only the second allocation failed.
        FreeParticles();
        return 0;
    }
    return 1;
}

void FreeParticles()
{
    freeShadeTable(particleColours);
    particleColours = nullptr;
    FreePool(&gameParticles);
    FreePool(&visualParticles);
}

// Flames get their own pool because their motion and their hits depend on their place in the list;
// visual particles among them would change the outcome.
static ParticlePoolType* PoolOfKind(u16 kind)
{
    return kind == PARTICLE_FLAME ? &gameParticles : &visualParticles;
}

static ParticleType* TakeFreeSlot(ParticlePoolType* pool)
{
    for (i32 tried = 0; tried < PARTICLE_POOL_SIZE; tried++) {
        pool->cursor = (pool->cursor + 1) % PARTICLE_POOL_SIZE;
        if (pool->slots[pool->cursor].life < 0)
            return &pool->slots[pool->cursor];
    }
    return nullptr;
}

// Limits instead of wrapping: a life of 40000 becomes 32767, where a plain cast would turn it
// negative and mark a linked slot as free.
static i16 ToI16(i32 value)
{
    return (i16)std::clamp<i32>(value, INT16_MIN, INT16_MAX);
}

void AddParticle(u16 kind, i32 x, i32 y, i32 z, i32 vx, i32 vy, i32 vz, i32 life)
{
    if (kind >= PARTICLE_KINDS || life < 0)
        return;
    ParticlePoolType* pool = PoolOfKind(kind);
    std::lock_guard<std::mutex> lock(pool->mutex);
    if (!pool->slots)
        return;
    ParticleType* p = TakeFreeSlot(pool);
    if (!p)
        return;
    ParticleType* head = pool->head;
    *p = ParticleType{x, y, z, kind, ToI16(vx), ToI16(vy), ToI16(vz), ToI16(life), 0, head, head->prev};
    // The old tail must be linked to the new particle before head->prev changes; in the other
    // order the particle would point to itself.
    head->prev->next = p;
    head->prev = p;
}

// The caller must hold the pool's mutex. The particle's own links are left as they were, but the
// slot may be reused once the mutex is released.
static void Unlink(ParticleType* p)
{
    p->prev->next = p->next;
    p->next->prev = p->prev;
    p->life = -1;
}

i32 CountParticles(ParticlePoolType* pool)
{
    // The mutex is not recursive, so this must not be called by a thread that already holds it.
    std::lock_guard<std::mutex> lock(pool->mutex);
    i32 count = 0;
    if (pool->head)
        for (ParticleType* p = pool->head->next; p != pool->head; p = p->next)
            count++;
    return count;
}

// Height is left alone, so vz has no effect here. A life of 100 stands at 4 after twelve steps and
// ends on the thirteenth at -4.
static void MoveWake(ParticleType* p)
{
    p->x += p->vx, p->y += p->vy;
    p->life = (i16)(p->life - WAKE_DECAY);
}

static void MoveTrail(ParticleType* p)
{
    p->x += p->vx, p->y += p->vy, p->z += p->vz;
    p->life = (i16)(p->life - WAKE_DECAY);
    // Only a trail falling faster than 10 per step turns back at the ground, so a vz of -11
    // becomes 11. Slower or expired ones skip the terrain lookup.
    if (p->life >= 0 && p->vz < TRAIL_BOUNCE_SPEED && p->z < GetTerrainHeight(&level, p->x, p->y))
        p->vz = (i16)-p->vz;
}

static void MoveVisualParticles()
{
    ParticlePoolType* pool = &visualParticles;
    std::lock_guard<std::mutex> lock(pool->mutex);
    if (!pool->head)
        return;
    for (ParticleType *p = pool->head->next, *next; p != pool->head; p = next) {
        next = p->next;
        if (p->kind == PARTICLE_TRAIL)
            MoveTrail(p);
        else
            MoveWake(p);
        if (p->life < 0)
            Unlink(p);
    }
}

static int IsBurnable(const UnitType* unit)
{
    if (!unit->info)
        return 0;
    u8 category = unit->info->category;
    return category == CATEGORY_TROOP || category == CATEGORY_GROUND || category == CATEGORY_BUILDING;
}

// Returns the first match in list order, not the nearest. The area is a square reaching 50 to each
// side, and height is not compared.
static UnitType* FindUnitUnderFlame(const ParticleType* p)
{
    if (!unitListRoot)
        return nullptr;
    for (UnitType* unit = unitListRoot->next; unit != unitListRoot; unit = unit->next) {
        // Widened before subtracting so that far apart coordinates cannot overflow.
        i64 dx = std::abs((i64)unit->x - p->x), dy = std::abs((i64)unit->y - p->y);
        if (dx <= FLAME_REACH && dy <= FLAME_REACH && dx <= FLAME_TOUCH && dy <= FLAME_TOUCH && IsBurnable(unit))
            return unit;
    }
    return nullptr;
}

// The flame burns the unit with the pool's mutex released, since a hit may
// add particles of its own.
static void BurnUnit(std::unique_lock<std::mutex>* lock, UnitType* unit)
{
    int troop = unit->info->category == CATEGORY_TROOP;
    lock->unlock();
    Hit(unit, nullptr, troop ? FLAME_TROOP_DAMAGE : FLAME_OTHER_DAMAGE, FULL_FRACTION, nullptr, nullptr);
    // The hit points are read after the hit, so the unit's record must still be valid when Hit
    // returns.
    if (troop && unit->hitPoints < 1)
        unit->animSeq = BURNING_DEATH;
    lock->lock();
}

static void MoveFlames()
{
    ParticlePoolType* pool = &gameParticles;
    std::unique_lock<std::mutex> lock(pool->mutex);
    if (!pool->head)
        return;
    i32 visited = 0;
    for (ParticleType *p = pool->head->next, *next; p != pool->head; p = next) {
        visited++;
        p->x += p->vx, p->y += p->vy, p->z += p->vz;
        // A small variation without drawing a random number, so the same list gives the same
        // motion. Visit 1 at x 100, y 200 gives 173 % 3, so vz grows by 2.
        p->vz = (i16)(p->vz + (visited ^ p->x ^ p->y) % 3);
        p->life = (i16)(p->life - FLAME_DECAY);
        // Searching the units for every flame would be costly, so only each 25th in list order
        // looks: of 100 flames, four do.
        if (p->life >= 0 && visited % FLAME_HIT_EVERY == 0) {
            UnitType* unit = FindUnitUnderFlame(p);
            if (unit) {
                BurnUnit(&lock, unit);
                // Set only after the mutex is held again. While it was released the flame kept its
                // life, so AddParticle could not take its slot.
                p->life = -1;
            }
        }
        // Read after the burn, unlike in MoveVisualParticles, because the list may have grown
        // while the mutex was free.
        next = p->next;
        if (p->life < 0)
            Unlink(p);
    }
}

void PollParticles()
{
    // Flames go first, so visual particles added by their hits are already moved in this poll.
    MoveFlames();
    MoveVisualParticles();
}

static i32 ParticleFog(i32 depth)
{
    if (depth >= PARTICLE_FOG_START)
        return PARTICLE_BASE_FOG;
    // Depths grow more negative with distance. Past -13000 the fog rises by 21 levels per 2000, so
    // -15000 gives 10 + 21 = 31, limited to the last shade level.
    i64 rise = ((i64)PARTICLE_FOG_START - depth) * PARTICLE_FOG_SPAN / PARTICLE_FOG_RANGE;
    return (i32)std::min<i64>(SHADE_LEVELS - 1, PARTICLE_BASE_FOG + rise);
}

static void PlotParticle(u16* bits, i32 pitch, const ParticleType* p, i32 visited)
{
    i32 sx, sy, depth;
    ProjectPoint((float)p->x, (float)p->y, (float)p->z, viewMatrix, &sx, &sy, &depth);
    // The margin of two at the right and bottom leaves room for the second column and row of the
    // block, so no pixel is written outside the window.
    if (!depth || sx < screenWindow.left + 1 || sx > screenWindow.right - 2 || sy < screenWindow.top + 1 ||
        sy > screenWindow.bottom - 2)
        return;
    // Sixteen units of life make one ramp step: 127 gives the brightest, 7, and anything under 16
    // the darkest.
    i32 step = p->life >> 4;
    if (p->kind == PARTICLE_FLAME)
        step += visited % FLICKER_SPAN - 2;
    u16 colour = particleColours[ParticleFog(depth) * 256 + RampColour(p->kind, step)];
    // The pitch counts 16-bit pixels, not bytes.
    u16* at = bits + (i64)sy * pitch + sx;
    at[0] = at[1] = at[pitch] = at[pitch + 1] = colour;
}

static void DrawPool(ParticlePoolType* pool, u16* bits, i32 pitch)
{
    std::lock_guard<std::mutex> lock(pool->mutex);
    if (!pool->head)
        return;
    i32 visited = 0;
    for (ParticleType* p = pool->head->next; p != pool->head; p = p->next)
        PlotParticle(bits, pitch, p, ++visited);
}

void DrawParticles(u16* bits, i32 pitch)
{
    if (!particleColours)
        return;
    DrawPool(&gameParticles, bits, pitch);
    DrawPool(&visualParticles, bits, pitch);
}
