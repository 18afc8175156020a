/*
 * Turns effect instances into sprites for the renderer. DrawAnimFX brings the display's own list
 * up to date, then sends it and the copy of the game's effects through the same path: a visibility
 * test, the choice of animation and frame in ShownAs, and a plain or a rotated sprite. The spanner
 * and the demolition pack skip that path and draw straight from the animation table at the
 * caller's key.
 */
#include "session/globals.h"
#include "render/objdraw.h"
#include "render/raster/pelvane.h"
#include "render/renddevs.h"
#include "weapons/animfx.h"
#include "weapons/fxview.h"
#include "weapons/weaponfx.h"
#include "world/vertexlight.h"

#include <algorithm>

enum : i32 {
    EXPLOSION_DEPTH_BIAS = -4000,
    EFFECT_DEPTH_BIAS = -1500,
    FAR_BACK_BIAS = 5000,
    PLAIN_ALPHA = 255,
    BLENDED_ALPHA = 128,
    FADE_SPAN = 150,
    GROUND_LIGHT_RADIUS = 1500,
    GROUND_LIGHT_RED = 64,
    GROUND_LIGHT_GREEN = 64,
    SPANNER_SCALE = 348,
};

// What an instance looks like on this machine: under a 3D device the big
// explosion is shown as the small one, its frame scaled to that length.
struct ShownFXType {
    const AnimFXAnimType* anim;
    u8 effect;
    i32 frame;
};

static int ShownAs(const AnimFXType* instance, ShownFXType* shown)
{
    if (instance->effect >= ANIM_FX_EFFECTS)
        return 0;
    shown->effect = instance->effect;
    shown->frame = instance->frame;
    if (hardware3D && shown->effect == ANIMFX_EXPLOSION) {
        i32 from = animFXAnims[ANIMFX_EXPLOSION].frameCount;
        shown->effect = ANIMFX_SMALL_EXPLOSION;
        // With 20 frames in the big explosion and 10 in the small, frame 15 is shown as 15 * 10 /
        // 20 = 7.
        shown->frame = from ? shown->frame * animFXAnims[ANIMFX_SMALL_EXPLOSION].frameCount / from : 0;
    }
    shown->anim = &animFXAnims[shown->effect];
    // Refusing an empty animation here also protects the divisions by frameCount in the fade and
    // the ground light.
    if (!shown->anim->texture || shown->anim->frameCount == 0)
        return 0;
    shown->frame = std::min(shown->frame, shown->anim->frameCount - 1);
    return 1;
}

static i32 DepthBias(u8 effect, u8 flags)
{
    i32 bias = effect == ANIMFX_EXPLOSION || effect == ANIMFX_SMALL_EXPLOSION ? EXPLOSION_DEPTH_BIAS
                                                                              : EFFECT_DEPTH_BIAS;
    // An ordinary effect goes from -1500 to -6500, an explosion from -4000 to -9000.
    return flags & ANIMFX_FAR_BACK ? bias - FAR_BACK_BIAS : bias;
}

// The small explosion lights the ground under it as it fades.
static void LightExplosionGround(const AnimFXType* instance, const ShownFXType& shown)
{
    // Each frame first clears the radius lit by the frame before, then lights a smaller one. With
    // 10 frames, frame 0 lights 1500; frame 1 clears 1500 and lights 1350; frame 9 clears 300 and
    // lights nothing, so no light stays behind. Both radius formulas must therefore change
    // together.
    i32 count = shown.anim->frameCount;
    if (shown.frame != 0)
        ClearLandscapeColour(instance->x, instance->y, (count - (shown.frame - 1)) * GROUND_LIGHT_RADIUS / count);
    if (shown.frame != count - 1)
        LightLandscapeArea(instance->x, instance->y, (count - shown.frame) * GROUND_LIGHT_RADIUS / count,
                           GROUND_LIGHT_RED, GROUND_LIGHT_GREEN, 0);
}

static void DrawOneAnimFX(const AnimFXType* instance)
{
    ShownFXType shown;
    if (!ShownAs(instance, &shown))
        return;
    const AnimFXAnimType* anim = shown.anim;
    // Instance sizes are in 256ths of the animation's size: 256 draws it as it is, 384 half as
    // large again.
    i32 width = anim->width * instance->width >> 8, height = anim->height * instance->height >> 8;
    i32 bias = DepthBias(shown.effect, instance->flags);
    TextureType* frame = anim->texture + shown.frame;
    i32 standing = instance->flags & ANIMFX_STANDING;
    if (instance->rotation == 0) {
        i32 alpha = instance->flags & ANIMFX_BLENDED ? BLENDED_ALPHA : PLAIN_ALPHA;
        DrawSprite3D(frame, width, height, instance->x, instance->y, instance->z, nullptr, bias, standing, alpha,
                     (instance->flags & ANIMFX_MIRRORED) != 0);
    } else {
        // With 10 frames, frame 1 has alpha 255 and frame 9 has 255 - 8 * 150 / 10 = 135. Frame 0
        // would come to 270, hence the clamp.
        i32 alpha = std::clamp(PLAIN_ALPHA - (shown.frame - 1) * FADE_SPAN / anim->frameCount, 0, (i32)PLAIN_ALPHA);
        i32 mirror = (instance->flags & ANIMFX_RANDOM_MIRROR) != 0;
        DrawRotatedSprite3D(frame, width, height, instance->x, instance->y, instance->z, nullptr, bias, standing, alpha,
                            mirror, mirror, (float)instance->rotation);
    }
    // Tests the effect as shown, so a big explosion replaced by the small one lights the ground
    // too.
    if (renderDevice != RENDER_DEVICE_SOFTWARE && shown.effect == ANIMFX_SMALL_EXPLOSION)
        LightExplosionGround(instance, shown);
}

static void DrawIfSeen(const AnimFXType* instance)
{
    // The null test lets DrawAnimFX pass empty places of the own list.
    if (instance && IsTileSeen(instance->x, instance->y))
        DrawOneAnimFX(instance);
}

void DrawAnimFX()
{
    AgeDisplayAnimFX();
    for (i32 i = 0; i < animFXDisplayCount; i++)
        DrawIfSeen(&animFXDisplayCopy[i]);
    for (i32 i = 0; i < MAX_DISPLAY_OWN_FX; i++)
        DrawIfSeen(DisplayAnimFXAt(i));
}

void DrawRepairSpanner(i32 x, i32 y, i32 z, i32 key, i32 frame)
{
    const AnimFXAnimType& anim = animFXAnims[ANIMFX_SPANNER];
    // The frame may be a running counter, as it wraps below; a negative one would index before the
    // first texture.
    if (!anim.texture || anim.frameCount == 0 || frame < 0)
        return;
    DrawSprite3D(anim.texture + frame % anim.frameCount, anim.width * SPANNER_SCALE / 256,
                 anim.height * SPANNER_SCALE / 256, x, y, z, nullptr, key, 0, PLAIN_ALPHA, 0);
}

void DrawDemoPack(i32 x, i32 y, i32 z, i32 key)
{
    const AnimFXAnimType& anim = animFXAnims[ANIMFX_DEMOLITION_PACK];
    if (!anim.texture)
        return;
    DrawSprite3D(anim.texture, 2 * anim.width, 2 * anim.height, x, y, z, nullptr, key, 0, PLAIN_ALPHA, 0);
}
