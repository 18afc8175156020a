// The object texture libraries: "data/objects.tex" (8-bit texels on
// palettes) and "data/objects_16.tex" (the same in 16-bit texels, with the
// troop walks in each team colour).
#include "demomodels.h"
#include "mkdata.h"
#include "texlibfiles.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>

namespace {

// Sixteen ramps of RAMP shades fill a 256-entry palette. TROOP_FRAMES is the 28 walking frames
// plus one.
enum : int { RAMP = 16, TILE = 32, TROOP_WIDTH = 16, TROOP_HEIGHT = 32, TROOP_FRAMES = 29 };

struct ColourType {
    u8 red, green, blue;
};

// Indexed by RampType, so the order must match that enum. Each entry is the colour that its ramp
// shows at shade 8.
const ColourType rampColours[16] = {
    {128, 128, 128}, {110, 120, 70},  {120, 130, 145}, {160, 80, 60},   {90, 95, 110},  {140, 100, 60},
    {170, 165, 150}, {100, 150, 200}, {40, 80, 220},   {210, 40, 40},   {230, 200, 40}, {50, 170, 60},
    {40, 200, 210},  {200, 50, 200},  {220, 170, 130}, {235, 235, 235},
};

// The team colours: the human side's blue, red, yellow, green, the machine
// side's cyan, red, yellow, magenta.
const RampType teamRamps[2][4] = {{RAMP_TEAM, RAMP_RED, RAMP_YELLOW, RAMP_GREEN},
                                  {RAMP_CYAN, RAMP_RED, RAMP_YELLOW, RAMP_MAGENTA}};

} // namespace

// Shade is held to 1 to 15, so the result is never 0, the index that stands for a clear texel.
// Ramp 3 with shade 20 gives 3 * 16 + 15 = 63.
u8 DemoShade(RampType ramp, int shade)
{
    shade = shade < 1 ? 1 : shade > RAMP - 1 ? RAMP - 1 : shade;
    return (u8)((int)ramp * RAMP + shade);
}

// Builds 768 bytes, three per entry. Only the RAMP_TEAM slot depends on the argument, so the same
// texels change team colour just by being shown on another palette.
std::vector<u8> DemoObjectPalette(RampType teamRamp)
{
    std::vector<u8> palette;
    for (int ramp = 0; ramp < 16; ramp++) {
        ColourType colour = rampColours[ramp == RAMP_TEAM ? teamRamp : ramp];
        for (int shade = 0; shade < RAMP; shade++) {
            // Scales run from 4 to 19 twelfths: shade 0 is a third of the base colour, shade 8 the
            // colour itself, and brighter ones are capped. A channel of 200 at shade 15 would be
            // 316 and is held at 255.
            int scale = shade + 4;
            palette.push_back((u8)std::min(255, colour.red * scale / 12));
            palette.push_back((u8)std::min(255, colour.green * scale / 12));
            palette.push_back((u8)std::min(255, colour.blue * scale / 12));
        }
    }
    palette[0] = palette[1] = palette[2] = 0;
    return palette;
}

namespace {

// Returns 0 to 3 from the arguments alone, so each run draws the same grain. The sums are unsigned
// because they are meant to wrap, which is undefined for signed integers.
int Noise(int x, int y, int seed)
{
    unsigned hash = (unsigned)x * 374761393u + (unsigned)y * 668265263u + (unsigned)seed * 2246822519u;
    hash = (hash ^ (hash >> 13)) * 1274126177u;
    return (int)((hash ^ (hash >> 16)) & 3);
}

typedef u8 (*PatternType)(int x, int y);

// Dark seams every 16 pixels, with a bright dot two pixels in from each crossing. The fill ranges
// over shades 9 to 12.
u8 Armour(int x, int y)
{
    return DemoShade(RAMP_OLIVE, (x % 16 == 0 || y % 16 == 0)   ? 5
                                 : (x % 16 == 2 && y % 16 == 2) ? 13
                                                                : 9 + Noise(x, y, 1));
}
// The top two rows of every eight are three shades brighter; with the noise they reach 14 at most,
// still below DemoShade's limit.
u8 Metal(int x, int y)
{
    return DemoShade(RAMP_STEEL, 8 + (y % 8 < 2 ? 3 : 0) + Noise(x, y, 2));
}
u8 Wall(int x, int y)
{
    // Every second course of bricks shifts its joints by half a brick: at x = 0 and 16 in rows 0
    // to 7, at x = 8 and 24 in rows 8 to 15.
    bool mortar = y % 8 == 0 || (x + (y / 8 % 2) * 8) % 16 == 0;
    return mortar ? DemoShade(RAMP_CONCRETE, 11) : DemoShade(RAMP_BRICK, 8 + Noise(x, y, 3));
}
u8 Roof(int x, int y)
{
    return DemoShade(RAMP_SLATE, (y % 6 == 0) ? 4 : 8 + (x / 6 + y / 6) % 2 + Noise(x, y, 4));
}
u8 Deck(int x, int y)
{
    return DemoShade(RAMP_WOOD, x % 8 == 0 ? 5 : 9 + Noise(x, y, 5));
}
u8 Pad(int x, int y)
{
    // Distances stay squared to avoid a root: between 100 and 150 is a ring about two pixels wide
    // with a radius of 10 to 12. The two bars form a cross inside it.
    int dx = x - TILE / 2, dy = y - TILE / 2, ring = dx * dx + dy * dy;
    bool mark = (ring > 100 && ring < 150) || (std::abs(dx) < 2 && std::abs(dy) < 8) ||
                (std::abs(dy) < 2 && std::abs(dx) < 6);
    return mark ? DemoShade(RAMP_YELLOW, 12) : DemoShade(RAMP_CONCRETE, 8 + Noise(x, y, 6));
}
u8 Leg(int x, int y)
{
    return DemoShade(RAMP_STEEL, (x % 8 < 2) ? 5 : 10 + Noise(x, y, 7));
}

// ObjectTextures8 adds these in table order, all on palette 0, so their patterns have to use ramps
// that look right there.
const struct {
    const char* name;
    PatternType pattern;
} faceTextures[] = {{"armour.bmp", Armour}, {"metal.bmp", Metal}, {"wall.bmp", Wall}, {"roof.bmp", Roof},
                    {"deck.bmp", Deck},     {"pad.bmp", Pad},     {"leg.bmp", Leg}};

// The team textures' base names, by number from 1.
const char* const teamBases[43] = {
    nullptr,    nullptr,    nullptr,   "attack1", "attack2", "attack5", "attack8", "attack9", "biopr3",
    "devast1",  "devast3",  "devast4", "dock1",   "dock4",   "laser2",  "laser3",  "laser5",  "plastur6",
    "plastur8", "plastur5", "repair1", "trany3",  "trap11",  "trap12",  "trap1",   "trap4",   "trap7",
    "trap9",    "water2",   "water5",  "water6",  "water7",  "devast1", "devast3", "devast4", "land01",
    "land05",   "land06",   "rep07",   "robm01",  "qcc04",   "silo07",  "silo05",
};
// The row is the texture number less one. The column is the team, in the order of the first row of
// teamRamps.
const char* const emblemNames[3][4] = {{"teambird", "teamspdr", "teamcat", "teamcobr"},
                                       {"teambrd2", "teamspd2", "teamcat2", "teamcob2"},
                                       {"teambrd3", "teamspd3", "teamcat3", "teamcob3"}};
// Letters go with the second row of teamRamps, column by column: cyan, red, yellow, magenta.
// Change both together, or names and colours part.
const char teamSuffixes[4] = {'c', 'r', 'y', 'm'};

// Panels in the team colour, each number its own stripes; the emblem rows
// carry a badge.
u8 TeamTexel(int number, RampType ramp, int x, int y)
{
    if (number <= 3) {
        // Offsets from the tile's middle shape the badge: their sum gives a diamond for 1, their
        // squares a disc for 2, and either one being small a cross for 3.
        int dx = x - TILE / 2, dy = y - TILE / 2;
        bool badge = number == 1   ? std::abs(dx) + std::abs(dy) < 12
                     : number == 2 ? dx * dx + dy * dy < 120
                                   : std::abs(dx) < 4 || std::abs(dy) < 4;
        return badge ? DemoShade(RAMP_WHITE, 13) : DemoShade(ramp, 10);
    }
    // The number sets slant and width: number 4 has slant 4 % 3 = 1 and width 2 + 4 % 5 = 6, so at
    // (7, 0) the sum 7 / 6 = 1 is odd and the texel is grey. Multiples of 3 have no slant and give
    // upright stripes.
    bool stripe = ((x + y * (number % 3)) / (2 + number % 5)) % 2 == 0;
    return stripe ? DemoShade(ramp, 11 + Noise(x, y, number) / 2) : DemoShade(RAMP_GREY, 5 + number % 4);
}

void AddTeamTextures(DemoTextureLibType& library)
{
    // Numbers start at 1 while the name tables start at 0, hence the "number - 1" below. With
    // three numbers skipped, 40 numbers in four columns give 160 textures.
    for (int number = 1; number <= 43; number++) {
        if (number > 32 && number < 36)
            continue; // the same names as three earlier rows
        for (int column = 0; column < 4; column++) {
            char name[32];
            // The first three numbers have null base names and must take this branch.
            if (number <= 3)
                std::snprintf(name, sizeof(name), "%s.bmp", emblemNames[number - 1][column]);
            else
                std::snprintf(name, sizeof(name), "%s_%c.bmp", teamBases[number - 1], teamSuffixes[column]);
            // Emblems use the human side's colours and all other panels the machine side's. The
            // ramp goes straight into the texels, so the four versions can share palette 0.
            RampType ramp = teamRamps[number <= 3 ? 0 : 1][column];
            library.textures.push_back({name, 0, {{TILE, TILE, DemoPicture(TILE, TILE, [&](int x, int y) {
                                                       return TeamTexel(number, ramp, x, y);
                                                   })}}});
        }
    }
}

// A small figure: frames 1 to 28 walk in four directions, seven steps each.
u8 TroopTexel(int kind, int frame, int x, int y)
{
    // Seven steps per direction: frame 10 is direction 1, step 3. Frame 28 wraps round to the same
    // pose as frame 0.
    int direction = (frame % 28) / 7, step = frame % 7;
    bool machine = kind >= 8;
    // Over the seven steps this gives 0, 2, 3, 1, -1, -3, -2, so one cycle returns smoothly to its
    // start.
    int swing = (int)std::lround(3 * std::sin(step * 2 * 3.14159265 / 7));
    int centre = TROOP_WIDTH / 2 + (direction == 1 ? 1 : direction == 3 ? -1 : 0);
    int dx = x - centre;
    if (y >= 2 && y < 8 && dx * dx + (y - 5) * (y - 5) <= 8)
        return machine ? DemoShade(RAMP_STEEL, 12) : DemoShade(RAMP_SKIN, 10);
    // Body and arms use the team ramp, which lets the palette decide whose soldier it is. The kind
    // shifts the shade by up to three to tell the figures apart.
    if (y >= 8 && y < 20 && std::abs(dx) <= 3)
        return DemoShade(RAMP_TEAM, 9 + (kind % 4));
    if (y >= 9 && y < 18 && std::abs(dx) == 4 + (kind % 2))
        return DemoShade(RAMP_TEAM, 7);
    // In odd directions the legs move sideways, against each other. In even ones they stay in
    // place and one grows longer as the other shortens: a swing of 2 ends them at rows 32 and 28.
    int leftLeg = centre - 2 + (direction % 2 ? swing : 0), rightLeg = centre + 2 - (direction % 2 ? swing : 0);
    int legLength = direction % 2 ? 0 : swing;
    if (y >= 20 &&
        ((std::abs(x - leftLeg) <= 1 && y < 30 + legLength) || (std::abs(x - rightLeg) <= 1 && y < 30 - legLength)))
        return machine ? DemoShade(RAMP_STEEL, 6) : DemoShade(RAMP_OLIVE, 5);
    return 0;
}

// The position is the kind passed to TroopTexel: 0 to 7 are human and 8 to 15 machine. The palette
// choices test the same limit of 8, so an entry can't change halves freely.
const char* const troopNames[16] = {"infant", "bazook", "grenad", "flamtp", "sapper", "engeer", "spefcs", "hacker",
                                    "libadr", "batdrd", "hebadr", "fladrd", "demdrn", "cstbot", "elimin", "agent"};
const char* const teamBitmaps[8] = {"human_b.bmp", "human_r.bmp", "human_y.bmp", "human_g.bmp",
                                    "qorn_c.bmp",  "qorn_r.bmp",  "qorn_y.bmp",  "qorn_m.bmp"};

std::vector<DemoTexFrameType> TroopFrames(int kind)
{
    std::vector<DemoTexFrameType> frames;
    for (int frame = 0; frame < TROOP_FRAMES; frame++)
        frames.push_back({TROOP_WIDTH, TROOP_HEIGHT, DemoPicture(TROOP_WIDTH, TROOP_HEIGHT, [&](int x, int y) {
                              return TroopTexel(kind, frame, x, y);
                          })});
    return frames;
}

// A figure sinking to the ground, burning when asked.
std::vector<DemoTexFrameType> FallingFrames(int count, int kind, bool burning)
{
    std::vector<DemoTexFrameType> frames;
    for (int frame = 0; frame < count; frame++) {
        // The extra 4 keeps the sink below the full height, so some of the figure remains and the
        // division below can't reach zero. With 24 frames the last one sinks 23 * 32 / 28 = 26
        // rows.
        int sink = frame * TROOP_HEIGHT / (count + 4);
        frames.push_back({TROOP_WIDTH, TROOP_HEIGHT, DemoPicture(TROOP_WIDTH, TROOP_HEIGHT, [&](int x, int y) {
                              // Tested before the sink, so flames also show above the lowered
                              // figure. Roughly a quarter of the texels below row 10 burn, and the
                              // frame as seed moves them each time, yellow on even frames and red
                              // on odd.
                              if (burning && Noise(x, y, frame) == 0 && y > TROOP_HEIGHT / 3)
                                  return DemoShade(frame % 2 ? RAMP_RED : RAMP_YELLOW, 12);
                              // Rows above the sink are clear, and the standing figure is squeezed
                              // into the rest. With a sink of 13, row 31 reads row 18 * 32 / 20 =
                              // 28.
                              return y < sink ? (u8)0
                                              : TroopTexel(kind, 0, x,
                                                           (y - sink) * TROOP_HEIGHT / (TROOP_HEIGHT - sink + 1));
                          })});
    }
    return frames;
}

// Two square rings four pixels apart move inward by one pixel a frame. After frame 3 the outer
// ring would stand where the inner one of frame 0 is, so the four frames loop without a jump.
std::vector<DemoTexFrameType> CursorFrames(RampType ramp)
{
    std::vector<DemoTexFrameType> frames;
    for (int frame = 0; frame < 4; frame++)
        frames.push_back({TILE, TILE, DemoPicture(TILE, TILE, [&](int x, int y) {
                              int edge = std::min(std::min(x, y), std::min(TILE - 1 - x, TILE - 1 - y));
                              return edge == frame || edge == frame + 4 ? DemoShade(ramp, 13) : (u8)0;
                          })});
    return frames;
}

DemoTextureLibType ObjectTextures8()
{
    // Palette 0 is the plain one. The loop below then adds the human teams as 1 to 4 and the
    // machine teams as 5 to 8, and the palette numbers given to textures rely on that order.
    DemoTextureLibType library = {8, {DemoObjectPalette(RAMP_TEAM)}, {}};
    for (int side = 0; side < 2; side++)
        for (RampType ramp : teamRamps[side])
            library.palettes.push_back(DemoObjectPalette(ramp));
    for (const auto& face : faceTextures)
        library.textures.push_back({face.name, 0, {{TILE, TILE, DemoPicture(TILE, TILE, face.pattern)}}});
    AddTeamTextures(library);
    // Each walk gets the first palette of its side; ObjectTextures16 adds the team to the same
    // base numbers.
    for (int kind = 0; kind < 16; kind++)
        library.textures.push_back({std::string(troopNames[kind]) + ".flc", kind < 8 ? 1u : 5u, TroopFrames(kind)});
    // All eight bitmaps hold the same single index. They differ only in palette number, so human_b
    // shows palette 1 and qorn_m palette 8.
    for (int bitmap = 0; bitmap < 8; bitmap++)
        library.textures.push_back(
            {teamBitmaps[bitmap], (u32)bitmap + 1, {{8, 8, std::vector<u8>(64, DemoShade(RAMP_TEAM, 10))}}});
    library.textures.push_back({"buildw.flc", 0, CursorFrames(RAMP_WHITE)});
    library.textures.push_back({"buildr.flc", 0, CursorFrames(RAMP_RED)});
    library.textures.push_back({"buildy.flc", 0, CursorFrames(RAMP_YELLOW)});
    library.textures.push_back({"humdeth.flc", 1, FallingFrames(24, 0, false)});
    library.textures.push_back({"firedeth.flc", 1, FallingFrames(17, 0, true)});
    library.textures.push_back({"qorndeth.flc", 5, FallingFrames(6, 8, false)});
    // These three reuse soldier figures and stand out by palette alone: 4 is green, 2 red and 3
    // yellow.
    library.textures.push_back({"scientst.flc", 4, TroopFrames(5)});
    library.textures.push_back({"tribemen.flc", 2, TroopFrames(3)});
    library.textures.push_back({"wrldldr.flc", 3, TroopFrames(7)});
    // The ELIMINATOR's beam: a yellow bolt, brightest along its middle.
    library.textures.push_back({"lasbolty.bmp", 0, {{16, 16, DemoPicture(16, 16, [](int x, int) {
                                                         // Doubling x places the middle between columns 7 and
                                                         // 8, where edge is 1 and the shade 14. Columns 2 and
                                                         // 13 have edge 11 and shade 4; the two columns
                                                         // beyond on either side are clear.
                                                         int edge = std::abs(2 * x - 15);
                                                         return edge > 12 ? (u8)0 : DemoShade(RAMP_YELLOW, 15 - edge);
                                                     })}}});
    return library;
}

// 1:5:5:5 texels: the top bit marks the opaque ones.
std::vector<u8> Widened(const std::vector<u8>& texels, const std::vector<u8>& palette)
{
    std::vector<u8> wide;
    for (u8 index : texels) {
        const u8* rgb = &palette[index * 3];
        // Five bits are kept per channel: (230, 200, 40) gives 28, 25 and 5, packed as 0xF325.
        // Index 0 becomes a plain 0, while a black texel of any other index still has the top bit
        // set.
        u16 pixel = index == 0 ? 0 : (u16)(0x8000 | (rgb[0] >> 3) << 10 | (rgb[1] >> 3) << 5 | rgb[2] >> 3);
        wide.push_back((u8)pixel);
        wide.push_back((u8)(pixel >> 8));
    }
    return wide;
}

// The palette number is 0 because the colours are now in the texels and the 16-bit library has no
// palettes.
DemoLibTextureType WidenedTexture(const DemoLibTextureType& texture, const std::vector<u8>& palette, std::string name)
{
    DemoLibTextureType wide = {std::move(name), 0, {}};
    for (const DemoTexFrameType& frame : texture.frames)
        wide.frames.push_back({frame.width, frame.height, Widened(frame.texels, palette)});
    return wide;
}

DemoTextureLibType ObjectTextures16(const DemoTextureLibType& narrow)
{
    DemoTextureLibType library = {16, {}, {}};
    for (const DemoLibTextureType& texture : narrow.textures)
        library.textures.push_back(WidenedTexture(texture, narrow.palettes[texture.palette], texture.name));
    // The troop walks in each team's colours.
    for (int kind = 0; kind < 16; kind++) {
        std::string walk = std::string(troopNames[kind]) + ".flc";
        // The first texture stands in if no name matches. ObjectTextures8 adds a walk for every
        // troopNames entry, so the search finds one as long as both build the name alike.
        const DemoLibTextureType* source = &narrow.textures[0];
        for (const DemoLibTextureType& texture : narrow.textures)
            if (texture.name == walk)
                source = &texture;
        // Names count teams from 1 and palettes are offset from 0: infant_2 uses palette 1 + 1 =
        // 2, and batdrd_4 uses 5 + 3 = 8.
        for (int team = 0; team < 4; team++) {
            char name[32];
            std::snprintf(name, sizeof(name), "%s_%d.flc", troopNames[kind], team + 1);
            library.textures.push_back(WidenedTexture(*source, narrow.palettes[(kind < 8 ? 1 : 5) + team], name));
        }
    }
    return library;
}

} // namespace

// Calls texel once per pixel, row by row from the top, and returns width * height bytes. The calls
// are over when it returns, so callers can pass lambdas that capture locals by reference.
std::vector<u8> DemoPicture(int width, int height, const std::function<u8(int, int)>& texel)
{
    std::vector<u8> texels;
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++)
            texels.push_back(texel(x, y));
    return texels;
}

// The 8-bit library is built once and the 16-bit one derived from it, so both hold the same
// pictures. If the first file can't be written the second is not attempted, and the result is 0.
int WriteDemoObjectTextures(const std::string& root)
{
    DemoTextureLibType narrow = ObjectTextures8();
    std::vector<u8> file = MakeTextureLib(narrow);
    if (!WriteDemoFile(root, "data/objects.tex", file.data(), file.size()))
        return 0;
    file = MakeTextureLib(ObjectTextures16(narrow));
    return WriteDemoFile(root, "data/objects_16.tex", file.data(), file.size());
}
