// The steps that the weapon kinds share: the launch of a missile from the
// firing unit's muzzle, the standard impact of a projectile (map edge, unit
// hit, ground contact) and the drawing of a missile's body.
#pragma once

#include "platform/types.h"

struct UnitType;
struct MissileType;
struct WeaponSystemType;

// Effect animations the kinds start, by their place in the effect table.
enum : u8 {
    FX_SHELLHIT = 0,
    FX_SMOKE_TRAIL = 2,
    FX_LASHIT = 3,
    FX_MGHIT = 4,
    FX_EXPLODE2 = 5,
    FX_SPLASH = 10,
    FX_EBEAM = 14,
    FX_SMALLX = 15,
    FX_TINYX = 16,
    FX_DEVBEAM = 17,
    FX_PLASMA = 18,
    FX_TINYXG = 19,
    FX_LASERBLU = 21,
    FX_NONE = 255,
};

enum : i32 { NO_SOUND = -1 };

// An impact effect, started without velocity or growth and with one loop.
struct ImpactEffectType {
    u8 effect = FX_NONE;
    i32 width = 0, height = 0;
    i8 frameRate = 0;
    u8 noDeck = 0; // started without the missile's deck flag
};

struct ImpactSoundType {
    i32 sample = NO_SOUND;
    u32 frequency = 0;
    u32 frequencySpread = 0; // GameRandom (spread) added to the frequency when nonzero
};

// What a projectile does when it strikes a unit or the ground.
struct ImpactRulesType {
    i32 hitRadius = 0;
    ImpactEffectType hitEffect;
    ImpactSoundType hitSound;
    u8 hitBeforeEffect = 0; // Hit before the effect and sound instead of after
    i32 joltOnHit = 0;      // strength of the unit hit's rocking along the flight; 0 for none
    i32 groundRadius = 0;   // area damage radius on the ground; 0 for none
    u8 groundHitsOwnSide = 0;
    i32 splashSize = 0; // a water splash of that size on water; 0: no water test
    ImpactEffectType groundEffect;
    ImpactSoundType groundSound;
    i32 hitAreaRadius = 0; // area damage round a unit hit as well; 0 for none
    u8 hitAreaHitsOwnSide = 0;
};

// A smoke puff of effect 2: rising speed, size, growth and frame rate, and
// whether it carries the missile's deck flag.
struct PuffType {
    i32 rise = 0, size = 0;
    i8 growth = 0, frameRate = 0;
    u8 deck = 0;
};

// The missile at the unit's muzzle, from the unit toward its target; null
// when the pool is full, logged as "WeaponFire_<kind>: Could not create
// missile" unless the kind is null.
MissileType* LaunchMissile(UnitType* unit, WeaponSystemType* system, const char* kind, i32 rocking);
// The same from an offset of the kind's own choosing (a muzzle that
// alternates is the kind's state, never written into the shared system).
MissileType* LaunchMissileAt(UnitType* unit, WeaponSystemType* system, i32 x, i32 y, i32 z, const char* kind);

// Plays the sample at a point at full volume; the random spread is drawn here.
void PlayKindSound(const ImpactSoundType& sound, i32 x, i32 y);
// A smoke puff at the point, rising, with the deck flag of the missile's flags.
void StartSmokePuff(u8 missileFlags, i32 x, i32 y, i32 z, i32 size, i8 growth, i8 frameRate);
// The puff at the point, its animation started the given frames on.
void StartPuff(const PuffType& puff, u8 missileFlags, i32 x, i32 y, i32 z, u8 frameAdvance);
// The puff at a fraction (in eighths) of the way back from the missile to
// where it was before this frame's step, raised by lift.
void StartPuffAlongStep(const PuffType& puff, const MissileType* missile, i32 fromX, i32 fromY, i32 fromZ, i32 eighths,
                        i32 lift, u8 frameAdvance);
// A water splash standing on the point.
void StartSplash(i32 x, i32 y, i32 z, i32 width, i32 height);
// The effect at the point, carrying the missile's deck flag.
void StartImpactEffect(const MissileType* missile, i32 x, i32 y, i32 z, const ImpactEffectType& effect);

// Removes the missile when it has left the map; 1 when it did.
int RemoveIfOffMap(MissileType* missile);
// 1 when the missile has gone below the ground, whose height is set.
int BelowGround(const MissileType* missile, i32* ground);
// The unit-hit and ground steps of the impact; 1 when the missile was removed.
int RunImpact(MissileType* missile, const ImpactRulesType& rules);
// The ground step alone; 1 when the missile was removed.
int RunGroundImpact(MissileType* missile, const ImpactRulesType& rules);
// Moves the missile along its flight and runs the impact; 1 when it was removed.
int FlyStraight(MissileType* missile, const ImpactRulesType& rules);

// A damage callback's view of the target: its category, 0 for none.
i32 TargetCategory(const UnitType* target);
// Half the height of the target's 3D object, 0 without one.
i32 HalfObjectHeight(const UnitType* target);

// Random numbers that draw nothing from GameRandom: the same for the same
// game frame (and unit position and salt), 0 to n.
u32 FrameRandom(u32 n);
u32 UnitFrameRandom(u32 n, const UnitType* unit, u32 salt);

// The reload window in which a launcher shows its loaded missiles: from
// halfway through the reload until the aim delay has run out.
int LauncherShowsLoad(const WeaponSystemType* system, const UnitType* unit);

// The depth of a missile's body or debris: the depth of its tile when that
// was drawn this frame, else of its point, drawn nearer on a deck.
i32 MissileBodyDepth(const MissileType* missile);
// The body object of the weapon effect table at the missile's place and
// angles, scaled (256 = 1); nothing when the object is not loaded.
void DrawMissileBody(const MissileType* missile, i32 body, i32 scaleX, i32 scaleY, i32 scaleZ);
// The same at its point's depth without the deck shift.
void DrawMissileBodyNoDeck(const MissileType* missile, i32 body, i32 scaleX, i32 scaleY, i32 scaleZ);
// The missile's body depth without the deck shift.
i32 MissileBodyDepthNoDeck(const MissileType* missile);

// Puts the kinds' game state back to its start when a game begins.
void ResetWeaponKinds();
