/*
 * Draws small weapon effect pictures by formula and builds the simple models that go with them. An
 * effect number selects a look, a colour ramp and a frame count; the look gives a brightness for
 * each texel, which is stored directly as a palette index, and the ramp supplies the palette. The
 * effect names decide whether the result is saved as an animation or as a bitmap of its first
 * frame. The models take a separate path, from short part-list helpers into the demo object
 * library.
 */
#include "demomodels.h"
#include "effectfiles.h"
#include "mkdata.h"

#include "weapons/weaponfx.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// With an even side the true centre lies between texels 15 and 16, which is why Brightness adds
// 0.5 to its offsets.
enum : int { FX_SIDE = 32, FX_CENTRE = 16 };

enum EffectLookType : int { LOOK_RING, LOOK_PUFF, LOOK_SPARKS, LOOK_FIRE, LOOK_BEAM, LOOK_SPANNER, LOOK_PACK };
// The order must match the rows of ramps in DemoEffectPalette, which is indexed by these values.
enum EffectGlowType : int { GLOW_FIRE, GLOW_SMOKE, GLOW_BLUE, GLOW_RED, GLOW_GREEN, GLOW_YELLOW, GLOW_PURPLE };

struct DemoEffectType {
    EffectLookType look;
    EffectGlowType ramp;
    int frames;
};

// By effect number; entry 17 is the beam bitmap.
static const DemoEffectType demoEffects[ANIM_FX_EFFECTS] = {
    {LOOK_RING, GLOW_FIRE, 8},   {LOOK_SPANNER, GLOW_SMOKE, 15}, {LOOK_PUFF, GLOW_SMOKE, 8},
    {LOOK_SPARKS, GLOW_RED, 6},  {LOOK_SPARKS, GLOW_YELLOW, 4},  {LOOK_PUFF, GLOW_FIRE, 12},
    {LOOK_PUFF, GLOW_SMOKE, 10}, {LOOK_PACK, GLOW_RED, 2},       {LOOK_RING, GLOW_BLUE, 6},
    {LOOK_BEAM, GLOW_RED, 4},    {LOOK_RING, GLOW_BLUE, 8},      {LOOK_BEAM, GLOW_BLUE, 4},
    {LOOK_FIRE, GLOW_FIRE, 8},   {LOOK_FIRE, GLOW_FIRE, 8},      {LOOK_BEAM, GLOW_GREEN, 4},
    {LOOK_PUFF, GLOW_FIRE, 8},   {LOOK_PUFF, GLOW_FIRE, 6},      {LOOK_BEAM, GLOW_PURPLE, 1},
    {LOOK_PUFF, GLOW_GREEN, 6},  {LOOK_PUFF, GLOW_GREEN, 6},     {LOOK_PUFF, GLOW_BLUE, 6},
    {LOOK_BEAM, GLOW_BLUE, 4},
};

// Mixes the bits of a number into a repeatable pseudo-random one, so every run draws the same
// sparks and flames.
static u32 Hash(u32 value)
{
    value ^= value >> 16;
    value *= 0x7FEB352Du;
    value ^= value >> 15;
    value *= 0x846CA68Bu;
    return value ^ (value >> 16);
}

// Brightness 0 (transparent) to 255 of a texel of frame k of n.
static int Brightness(EffectLookType look, int x, int y, int k, int n)
{
    double dx = x - FX_CENTRE + 0.5, dy = y - FX_CENTRE + 0.5, r = std::sqrt(dx * dx + dy * dy);
    // Runs from 0 in the first frame to 1 in the last; a single frame stays at 0 instead of
    // dividing by zero.
    double t = n > 1 ? (double)k / (n - 1) : 0.0;
    switch (look) {
    case LOOK_RING: {
        // The ring's radius grows from 3 to 14 while its peak fades to about 40 percent.
        double radius = 3 + 11 * t, distance = std::fabs(r - radius);
        // The 1 added after rounding down keeps even the faintest texel of the ring off index 0,
        // which is transparent.
        return distance < 2.5 ? (int)(255 * (1 - distance / 2.5) * (1 - 0.6 * t)) + 1 : 0;
    }
    case LOOK_PUFF: {
        double radius = 4 + 10 * t;
        return r < radius ? (int)(255 * (1 - r / radius) * (1 - 0.7 * t)) + 1 : 0;
    }
    case LOOK_SPARKS: {
        // Halving x and y gives every 2 x 2 block one hash, so sparks are blocks. The frame number
        // is left out: the blocks stay put and the growing ring uncovers different ones, about one
        // in eight.
        u32 cell = Hash((u32)(x / 2 + 16 * (y / 2)) * 31u + 7u);
        double along = 4 + 10 * t;
        return (cell & 7) == 0 && std::fabs(r - along) < 3 ? 255 - (int)(150 * t) : 0;
    }
    case LOOK_FIRE: {
        // Each column gets a flame tip 0, 1.5, 3 or 4.5 texels lower, drawn anew in each frame. As
        // x stays below 97, no two frames share a hash input.
        double flicker = (Hash((u32)(x + 97 * k)) & 3) * 1.5;
        // The flame is 10 texels to each side at the bottom row and narrows by 0.2 per row
        // upwards.
        double top = 6 + flicker, width = 10 - (31 - y) * 0.2;
        return y > top && std::fabs(dx) < width ? std::min(255, (y - (int)top) * 12) + 1 : 0;
    }
    case LOOK_BEAM: {
        // Odd frames widen the bright band by one texel on each side, which makes the beam pulse.
        double band = std::fabs(dy) - (k & 1);
        return band < 4 ? (int)(255 * (1 - band / 4)) + 1 : 0;
    }
    case LOOK_SPANNER: {
        // Dividing by n rather than n - 1 leaves out the full turn, which would repeat frame 0.
        // With 15 frames each step is 24 degrees.
        double angle = 2 * 3.14159265 * k / n, c = std::cos(angle), s = std::sin(angle);
        double along = dx * c + dy * s, across = -dx * s + dy * c;
        int handle = std::fabs(across) < 2 && std::fabs(along) < 11;
        // Leaving out the middle 1.5 texels to each side splits the jaw into two prongs, at one
        // end of the handle only.
        int jaw = std::fabs(along - 11) < 4 && std::fabs(across) < 5 && std::fabs(across) > 1.5;
        return handle || jaw ? 200 : 0;
    }
    case LOOK_PACK: {
        int box = std::abs(x - FX_CENTRE) < 8 && std::abs(y - FX_CENTRE) < 6;
        // The light shows in frame 0 only, so the two-frame animation blinks.
        int light = k == 0 && r < 3;
        return light ? 255 : box ? 90 : 0;
    }
    }
    return 0;
}

// The effect number must be a valid index into demoEffects; it is not checked here.
std::vector<FlicBytes> DemoEffectFrames(int effect)
{
    const DemoEffectType& look = demoEffects[effect];
    std::vector<FlicBytes> frames;
    for (int k = 0; k < look.frames; k++) {
        FlicBytes picture(FX_SIDE * FX_SIDE);
        // Some looks go above 255: in an odd frame the middle of a beam comes to 287. Without the
        // limit the cast to a byte would wrap, and a 256 would turn transparent.
        for (int y = 0; y < FX_SIDE; y++)
            for (int x = 0; x < FX_SIDE; x++)
                picture[y * FX_SIDE + x] = (u8)std::min(255, Brightness(look.look, x, y, k, look.frames));
        frames.push_back(picture);
    }
    return frames;
}

// Index 0 the transparent magenta, then the ramp from dark to bright.
std::vector<u8> DemoEffectPalette(int effect)
{
    static const u8 ramps[][2][3] = {
        {{120, 0, 0}, {255, 240, 120}}, {{60, 60, 60}, {230, 230, 230}}, {{0, 20, 120}, {180, 220, 255}},
        {{100, 0, 0}, {255, 120, 100}}, {{0, 80, 0}, {170, 255, 150}},   {{120, 90, 0}, {255, 255, 160}},
        {{60, 0, 90}, {240, 160, 255}},
    };
    const auto& ramp = ramps[demoEffects[effect].ramp];
    std::vector<u8> palette = {255, 0, 255};
    // Entry 255 is exactly the bright end. Entry 128 of the fire ramp has red 120 + 135 * 128 /
    // 255 = 187, green 120 and blue 60.
    for (int i = 1; i < 256; i++)
        for (int c = 0; c < 3; c++)
            palette.push_back((u8)(ramp[0][c] + (ramp[1][c] - ramp[0][c]) * i / 255));
    return palette;
}

// Cuts at the last dot, so earlier dots survive; a name without one is returned whole.
static std::string BaseName(const char* name)
{
    const char* dot = std::strrchr(name, '.');
    return std::string(name, dot ? (size_t)(dot - name) : std::strlen(name));
}

// A 24-bit bitmap of the effect's first frame, magenta where it is clear.
static int WriteEffectBitmap(const std::string& root, const char* name, int effect)
{
    FlicBytes picture = DemoEffectFrames(effect)[0];
    std::vector<u8> palette = DemoEffectPalette(effect), rgb;
    for (u8 index : picture)
        rgb.insert(rgb.end(), {palette[index * 3], palette[index * 3 + 1], palette[index * 3 + 2]});
    std::vector<u8> file = MakeBmp24(FX_SIDE, FX_SIDE, rgb);
    return WriteDemoFile(root, std::string("textures/fx/") + name, file.data(), file.size());
}

int WriteDemoEffects(const std::string& root)
{
    for (int effect = 0; effect < ANIM_FX_EFFECTS; effect++) {
        const char* name = animFXNames[effect];
        // Bitmap names keep their extension, while any other name has its own replaced by ".flc".
        // The first failed write ends the loop with 0.
        if (std::strstr(name, ".bmp")) {
            if (!WriteEffectBitmap(root, name, effect))
                return 0;
            continue;
        }
        std::vector<u8> palette = DemoEffectPalette(effect);
        FlicBytes file = BuildFlicAnimation(false, FX_SIDE, FX_SIDE, DemoEffectFrames(effect), palette.data());
        if (!WriteDemoFile(root, "textures/fx/" + BaseName(name) + ".flc", file.data(), file.size()))
            return 0;
    }
    // This bitmap belongs to no effect number of its own, so it borrows the first frame of effect
    // 0.
    return WriteEffectBitmap(root, weaponFXNames[0], 0);
}

// The height y comes last so that parts placed at the origin can leave it out.
static DemoPartType Glowing(DemoShapeKind shape, i32 sizeX, i32 sizeY, i32 sizeZ, u8 red, u8 green, u8 blue, i32 y = 0)
{
    return {shape, 0, y, 0, sizeX, sizeY, sizeZ, "none", red, green, blue};
}

// A body along y with a nose cone: rockets, missiles and torpedoes.
static std::vector<DemoPartType> Rocket(i32 length, i32 radius, u8 shade)
{
    // Nose and cross piece follow from length and radius in whole numbers: Rocket(100, 16, 180)
    // puts the nose at y = 50 and a 48 x 8 x 5 box at y = -100.
    return {Glowing(DEMO_SHAPE_BARREL, radius, length, radius, shade, shade, shade, -length),
            {DEMO_SHAPE_BOW, 0, length / 2, 0, radius, length / 2, radius, "none", 220, 60, 30},
            {DEMO_SHAPE_BOX, 0, -length, 0, 3 * radius, radius / 2, radius / 3, "none", shade, shade, shade}};
}

static std::vector<DemoPartType> Bolt(u8 red, u8 green, u8 blue, i32 length)
{
    // Starting at minus half the length balances the bolt about the origin: a length of 260 starts
    // at -130.
    return {Glowing(DEMO_SHAPE_BARREL, 12, length, 12, red, green, blue, -length / 2)};
}

static std::vector<DemoPartType> Shell(i32 radius)
{
    return {Glowing(DEMO_SHAPE_BARREL, radius, 2 * radius, radius, 150, 130, 70, -radius),
            {DEMO_SHAPE_BOW, 0, radius, 0, radius, radius, radius, "none", 200, 170, 90}};
}

// A four-pointed star of flat blades: the muzzle flashes, scaled by the game.
static std::vector<DemoPartType> Flash(u8 green)
{
    // Only the green varies: 200 gives a yellowish flash, 120 an orange one.
    return {Glowing(DEMO_SHAPE_SPIRE, 60, 60, 160, 255, green, 40),
            {DEMO_SHAPE_BOX, 0, 60, 0, 30, 60, 30, "none", 255, 255, 160}};
}

int AddDemoWeaponFXModels()
{
    struct {
        const char* name;
        std::vector<DemoPartType> parts;
    } const models[] = {
        {"rocket", Rocket(90, 18, 170)},
        {"shell", Shell(20)},
        {"bigshell", Shell(34)},
        {"bomb", Rocket(70, 30, 90)},
        {"sam", Rocket(110, 16, 230)},
        {"mflash", Flash(200)},
        {"cruise", Rocket(220, 36, 200)},
        {"mflash2", Flash(120)},
        {"gmissile", Rocket(120, 20, 210)},
        {"debris1",
         {{DEMO_SHAPE_BOX, 0, 0, 0, 40, 25, 12, "none", 90, 80, 70},
          {DEMO_SHAPE_SPIRE, 20, 0, 12, 20, 20, 24, "none", 70, 60, 50}}},
        {"grenade", Shell(14)},
        {"lasbolt", Bolt(255, 60, 60, 260)},
        {"torpedo", Rocket(160, 22, 60)},
        {"lt_bolt", Bolt(200, 220, 255, 320)},
        {"lasboltg", Bolt(80, 255, 80, 260)},
        {"slaymiss", Rocket(100, 16, 180)},
        {"slaytip", {{DEMO_SHAPE_BOW, 0, 0, 0, 16, 30, 16, "none", 230, 70, 40}}},
        {"lasbolty", Bolt(255, 240, 90, 350)},
        {"depth", {Glowing(DEMO_SHAPE_PRISM, 30, 30, 30, 70, 70, 80)}},
        {"lasboltr", Bolt(255, 40, 40, 260)},
        {"newshell", Shell(24)},
    };
    // Models are added in table order, each under the name beside its parts.
    for (const auto& model : models)
        AddDemoModel(model.name, model.parts);
    return 1;
}
