/*
 * Picks the animation record that shows a trooper for the current view. SelectTroopSprite starts
 * from the walk animation in the team's colour, then lets the death, work, turning and guise rules
 * replace the texture or the frame. Negative hit points serve as the clock of a death: their size
 * says how far the animation has run, and -99 says it is over. Named animations are cached as
 * pointers into the object library, so ForgetTroopAnimations must run when that library goes.
 */
#include "render/troops.h"

#include "session/campaign.h"
#include "session/mode.h"
#include "session/players.h"
#include "render/fobject.h"
#include "render/objload.h"
#include "platform/trig.h"
#include "render/texlib.h"
#include "session/camera.h"
#include "unitinfo/unitinfo.h"
#include "weapons/animfx.h"
#include "world/units.h"

#include <cstdlib>

// Troops are recognised by range, and a type's offset in its range is its row in teamtroops.
// Machine rows start at 8, so the human range can hold at most 8 types.
enum : u8 {
    FIRST_HUMAN_TROOP = UTYPE_INFANT,
    LAST_HUMAN_TROOP = UTYPE_HACKER,
    FIRST_MACHINE_TROOP = UTYPE_LIBADR,
    LAST_MACHINE_TROOP = UTYPE_AGENT,
};
enum : u8 { ACTION_LAYMINE = 3, ACTION_PLACEBOMB = 9, ACTION_REPAIR = 11, ACTION_CLEARMINE = 23 };
enum : u8 { DEATH_PLAIN = 0, DEATH_BLOWN = 2, DEATH_BURNING = 3 };
// Its size, 99, lies past every cap below, so a unit that is over keeps showing its last death
// frame.
enum : i16 { DEATH_OVER = -99 };
enum : i32 { DEATH_EFFECT = 16, REMEMBERED_DEATHS = 64 };

enum NamedAnimation {
    ANIM_HUMAN_DEATH,
    ANIM_FIRE_DEATH,
    ANIM_MACHINE_DEATH,
    ANIM_SCIENTIST,
    ANIM_TRIBESMEN,
    ANIM_WORLD_LEADER,
    NAMED_ANIMATIONS
};

// The order must match NamedAnimation, which indexes this table.
static const char* const animationNames[NAMED_ANIMATIONS] = {"humdeth.flc",  "firedeth.flc", "qorndeth.flc",
                                                             "scientst.flc", "tribemen.flc", "wrldldr.flc"};

struct TroopAnimationState {
    TextureType* found[NAMED_ANIMATIONS];
    // A ring: the 65th death overwrites the first. Unused slots hold 0.
    u32 deathGuids[REMEMBERED_DEATHS]; // units whose death effect has started
    i32 nextDeath;
};

static TroopAnimationState troopAnimations;

// A missing animation is looked up again on the next call.
static TextureType* NamedTexture(NamedAnimation which)
{
    TextureType** found = &troopAnimations.found[which];
    if (!*found && textureLib)
        *found = FindLibTexture(textureLib, animationNames[which]);
    return *found;
}

void ForgetTroopAnimations()
{
    troopAnimations = TroopAnimationState{};
}

// The death effect starts on the window thread's own list, once for each
// unit, however many drawn frames show the same game frame; its sample is
// the one the hit that killed the unit played.
static void StartDeathEffect(const UnitType* unit)
{
    for (u32 guid : troopAnimations.deathGuids)
        if (guid == unit->guid)
            return;
    troopAnimations.deathGuids[troopAnimations.nextDeath] = unit->guid;
    troopAnimations.nextDeath = (troopAnimations.nextDeath + 1) % REMEMBERED_DEATHS;
    StartDisplayAnimFX(DEATH_EFFECT, unit->x, unit->y, unit->z, 256, 600, 1, 1, 1);
}

static int IsHumanTroop(u8 type)
{
    return type >= FIRST_HUMAN_TROOP && type <= LAST_HUMAN_TROOP;
}

// The frame, capped: the death animation ends at the cap.
static i32 CapDeathFrame(UnitType* unit, i32 frame, i32 cap)
{
    // With a cap of 9, hit points of -4 show frame 4; -9 shows frame 9 and ends the death.
    if (frame < cap)
        return frame;
    unit->hitPoints = DEATH_OVER;
    return cap;
}

static void SelectMachineDeath(UnitType* unit, TextureType** texture, i32* frame)
{
    TextureType* death = NamedTexture(ANIM_MACHINE_DEATH);
    if (!death) {
        *frame = 0;
        return;
    }
    *texture = death;
    // Only the first step of the death asks for the effect, and a blown-up trooper gets none.
    if (unit->animSeq != DEATH_BLOWN && unit->hitPoints == -1)
        StartDeathEffect(unit);
    *frame = 6 - std::abs(unit->hitPoints);
    // The animation runs backwards: hit points of -1 show frame 5 and -5 show frame 1. At -6 the
    // frame would be 0, so it is held at 1 and the death ends.
    if (*frame < 1) {
        *frame = 1;
        unit->hitPoints = DEATH_OVER;
    }
}

// The view quarter of a fall: 0 from the front, 1 the right, 2 behind, 3
// the left.
static i32 ViewQuarter(i32 a)
{
    // Angles are in quarter degrees, so 180 is 45 degrees and each quarter is centred on its
    // direction.
    if (a < 180)
        return 0;
    if (a < 540)
        return 1;
    if (a < 900)
        return 2;
    return a < 1260 ? 3 : 0;
}

static void SelectHumanDeath(UnitType* unit, i32 a, TroopSpriteType* sprite, TextureType** texture, i32* frame)
{
    TextureType* death = NamedTexture(ANIM_HUMAN_DEATH);
    TextureType* burning = NamedTexture(ANIM_FIRE_DEATH);
    if (!death) {
        *frame = 0;
        return;
    }
    *texture = death;
    i32 d = std::abs(unit->hitPoints);
    // A plain death plays frames 1 to 9. A blown one joins it at frame 4 and ends at hit points of
    // -6. Burning has an animation of its own with 16 frames, and shows nothing if that is
    // missing.
    switch (unit->animSeq) {
    case DEATH_PLAIN:
        *frame = CapDeathFrame(unit, d, 9);
        return;
    case DEATH_BLOWN:
        *frame = CapDeathFrame(unit, d + 3, 9);
        return;
    case DEATH_BURNING:
        *texture = burning;
        *frame = burning ? CapDeathFrame(unit, d, 16) : 0;
        return;
    default:
        break;
    }
    // From the side, frames 10 to 19 play, mirrored for the right. From the front or behind, hit
    // points of -1 to -4 show 20 to 23, then -5 shows 8 and -6 ends on 9.
    i32 q = ViewQuarter(a);
    if (q == 1 || q == 3) {
        *frame = CapDeathFrame(unit, d + 9, 19);
        sprite->mirror = q == 1;
    } else {
        *frame = d < 5 ? d + 19 : CapDeathFrame(unit, d + 3, 9);
    }
}

static int IsWorkingInPlace(const UnitType* unit)
{
    if (unit->waypointIndex != -1)
        return 0;
    if (unit->type == UTYPE_SAPPER || unit->type == UTYPE_DEMDRN)
        return unit->action == ACTION_LAYMINE || unit->action == ACTION_CLEARMINE || unit->action == ACTION_PLACEBOMB;
    if (unit->type == UTYPE_ENGEER || unit->type == UTYPE_CSTBOT)
        return unit->action == ACTION_REPAIR && unit->params[4] == 1;
    return 0;
}

// The walk cycle from the front, the right (mirrored), behind and the left.
static i32 TurnWalkFrame(i32 frame, i32 a, int* mirror)
{
    // Each view has its own run of 9 frames: walk frame 3 is 12 from either side and 21 from
    // behind. The mirror is only ever set here, so the caller clears it.
    if (a < 180 || a >= 1260)
        return frame;
    if (a < 540) {
        *mirror = 1;
        return frame + 9;
    }
    return a < 900 ? frame + 18 : frame + 9;
}

struct StoryGuiseType {
    u8 type;
    NamedAnimation animation;
    i16 level;
    u8 side;
};

static const StoryGuiseType storyGuises[] = {
    {32, ANIM_SCIENTIST, 4, SIDE_HUMAN},     {77, ANIM_SCIENTIST, 10, SIDE_HUMAN},
    {32, ANIM_WORLD_LEADER, 14, SIDE_HUMAN}, {25, ANIM_TRIBESMEN, 3, SIDE_MACHINE},
    {32, ANIM_SCIENTIST, 13, SIDE_MACHINE},  {32, ANIM_WORLD_LEADER, 14, SIDE_MACHINE},
};

static void SelectStoryGuise(const UnitType* unit, TextureType** texture)
{
    // Fills the cache for the whole table, because the loop below reads the found pointers
    // directly.
    for (i32 i = 0; i < NAMED_ANIMATIONS; i++)
        NamedTexture((NamedAnimation)i);
    for (const StoryGuiseType& guise : storyGuises) {
        // The first matching row ends the search; if its animation is missing, the unit keeps its
        // walk texture.
        if (guise.type == unit->type && guise.level == gameSave.currLevel && guise.side == players[1].hardwareType) {
            if (troopAnimations.found[guise.animation])
                *texture = troopAnimations.found[guise.animation];
            return;
        }
    }
}

// The walk animation of the owner's team colour; null for a colour
// without a variant.
static TextureType* WalkAnimation(const UnitType* unit)
{
    i32 team = players[unit->owner].colourIndex & 15;
    i32 row = -1;
    if (IsHumanTroop(unit->type))
        row = unit->type - FIRST_HUMAN_TROOP;
    else if (unit->type >= FIRST_MACHINE_TROOP && unit->type <= LAST_MACHINE_TROOP)
        row = unit->type - FIRST_MACHINE_TROOP + 8;
    // A type outside both ranges has no team variants and uses the texture of its flat object.
    if (row < 0) {
        const FlatObjectType* flat = unitInfo[unit->type].flatObject;
        return flat ? flat->texture : nullptr;
    }
    return team < TEAM_COLOURS ? teamtroops[row][team] : nullptr;
}

int SelectTroopSprite(UnitType* unit, TroopSpriteType* sprite)
{
    TextureType* texture = WalkAnimation(unit);
    i32 frame = unit->animFrame;
    sprite->mirror = 0;
    // One subtraction is enough for a sum below two full turns. Exactly one turn is left as it is
    // and still counts as the front.
    i32 a = unit->heading + cameraYaw;
    if (a > FULL_TURN)
        a -= FULL_TURN;
    if (unit->hitPoints < 0) {
        if (IsHumanTroop(unit->type))
            SelectHumanDeath(unit, a, sprite, &texture, &frame);
        else
            SelectMachineDeath(unit, &texture, &frame);
    } else {
        // Cycles through frames 2 to 5, three game frames each: framecount 9 to 11 gives 5, and 12
        // gives 2 again. The turn below then shifts it to the right view.
        if (IsWorkingInPlace(unit))
            frame = ((framecount / 3) & 3) + 2;
        frame = TurnWalkFrame(frame, a, &sprite->mirror);
        if (unit->flags & UNIT_INDISGUISE)
            SelectStoryGuise(unit, &texture);
    }
    // Frames count from 1, and the first record holds how many there are. Frame n is the record n
    // - 1 places further on.
    if (!texture || frame < 1 || frame > texture->frames)
        return 0;
    sprite->frame = texture + (frame - 1);
    return 1;
}
