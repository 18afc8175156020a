// Particles: the dots of ship wakes, engine trails, torpedo bubbles and
// flame jets, drawn as 2 x 2 pixel blocks.
//
// Two pools of 1024 slots each with its own mutex. Flames, which burn the
// units they touch, live in the game pool, filled alike on every machine;
// wakes, trails and bubbles, emitted only where the local player looks or
// while drawing, live in the visual pool, so what the view shows never
// changes which flame hits or when the game pool is full.
#pragma once

#include "platform/types.h"

#include <mutex>

struct UnitType;

enum : u16 { PARTICLE_SHIPWAKE = 0, PARTICLE_SUBWAKE = 1, PARTICLE_TRAIL = 2, PARTICLE_FLAME = 3, PARTICLE_KINDS = 4 };
enum : i32 { PARTICLE_POOL_SIZE = 1024, PARTICLE_FULL_LIFE = 127 };

struct ParticleType {
    i32 x, y, z;
    u16 kind;
    i16 vx, vy, vz;
    i16 life; // negative: a free slot; its upper bits choose the colour
    u16 spare;
    ParticleType* next;
    ParticleType* prev;
};

struct ParticlePoolType {
    ParticleType* head;  // the live list's head, followed by the slots
    ParticleType* slots; // null while the pool is not made
    i32 cursor;          // the slot taken last
    std::mutex mutex;
};

extern ParticlePoolType gameParticles, visualParticles;

// Per game: both pools, empty, and the colour tables; 0 (logged) when out
// of memory, and then nothing is left made.
int InitParticles();
void FreeParticles();
// Takes the next free slot of the kind's pool in cyclic order; a full pool
// drops the particle.
void AddParticle(u16 kind, i32 x, i32 y, i32 z, i32 vx, i32 vy, i32 vz, i32 life);
// Game thread, once a frame: moves both pools; every 25th live flame
// burns the first troop, ground unit or building under it.
void PollParticles();
// Window thread: both pools into a locked 16-bit surface (pitch in pixels).
void DrawParticles(u16* bits, i32 pitch);
// The wake behind a moving ship, on tiles the local player sees.
void EmitShipWake(UnitType* ship);
// The exhaust trail of an aircraft, on tiles the local player sees.
void EmitEngineTrail(UnitType* aircraft);
// The live particles of a pool.
i32 CountParticles(ParticlePoolType* pool);
