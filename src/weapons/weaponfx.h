// The two tables of what weapons and effects draw: the 22 weapon effects
// (a bitmap and the 3D objects of shells, rockets, bolts and flashes) and
// the 22 effect animations.
#pragma once

#include "platform/types.h"

struct QmtObjectType;
struct TextureType;

enum : int { WEAPON_FX_COUNT = 22, ANIM_FX_EFFECTS = 22 };

// Weapon effects the missiles of the effect systems and the kinds draw.
enum : int {
    WEAPONFX_ROCKET = 1,
    WEAPONFX_SHELL = 2,
    WEAPONFX_BOMB = 4,
    WEAPONFX_SAM = 5,
    WEAPONFX_MFLASH = 6,
    WEAPONFX_CRUISE = 7,
    WEAPONFX_MFLASH2 = 8,
    WEAPONFX_DEBRIS = 10,
    WEAPONFX_GRENADE = 11,
    WEAPONFX_BOLT = 12,
    WEAPONFX_TORPEDO = 13,
    WEAPONFX_GREEN_BOLT = 15,
    WEAPONFX_SLAYER_MISSILE = 16,
    WEAPONFX_SLAYER_TIP = 17,
    WEAPONFX_YELLOW_BOLT = 18,
    WEAPONFX_DEPTH_CHARGE = 19,
    WEAPONFX_RED_BOLT = 20,
    WEAPONFX_NEW_SHELL = 21,
};

struct WeaponFXType {
    TextureType* texture;  // a bitmap or an animation
    QmtObjectType* object; // a 3D object
    i32 width, height;
};

struct AnimFXAnimType {
    TextureType* texture; // the first frame; the frames follow it
    i32 width, height;
    u8 frameCount;
    u8 frameTicks;
};

extern WeaponFXType weaponFX[WEAPON_FX_COUNT];
extern AnimFXAnimType animFXAnims[ANIM_FX_EFFECTS];
extern const char* const weaponFXNames[WEAPON_FX_COUNT];
extern const char* const animFXNames[ANIM_FX_EFFECTS];

// The texture folders of the effects: "textr8\fx" and "textures\fx".
void SetEffectTextureDirs();
// Fills the weapon effect table from the object store and the textures;
// a graphic that cannot be found is logged and its entry left empty.
void LoadWeaponFX();
// Fills the effect animation table; an animation that cannot be found is
// logged and its entry left empty (no frames).
void LoadAnimFXAnims();
