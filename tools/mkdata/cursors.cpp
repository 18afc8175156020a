// The cursors: a small two-frame FLIC of a drawn shape for every cursor
// slot the game sets, and the index that names them.
#include "flicfiles.h"
#include "mkdata.h"

#include "platform/flic.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// With 24 pixels and the centre at 12, offsets run from -12 to 11, so a shape reaching 12 pixels
// out would be cut on the right and at the bottom.
enum : int { SIDE = 24, CENTRE = 12, FRAMES = 2, SPEED = 8 };
// These are palette indices, so their order must match the rows of the colour table in
// FillPalette. CLEAR has to stay 0, as PickUp tests a shape's result as true or false.
constexpr u8 CLEAR = 0, WHITE = 1, RED = 2, GREEN = 3, YELLOW = 4, BLUE = 5, ORANGE = 6, GREY = 7, DARK = 8,
             COLOURS = 9;

// Whether pixel (x, y) of frame k belongs to the shape, and its colour.
typedef u8 (*ShapeType)(int x, int y, int k);

// Squared distances avoid a root. Both radii count as inside, and an inner radius of 0 gives a
// full disc.
int Ring(int x, int y, int inner, int outer)
{
    int dx = x - CENTRE, dy = y - CENTRE, d = dx * dx + dy * dy;
    return d >= inner * inner && d <= outer * outer;
}

int Cross(int x, int y, int reach)
{
    return (std::abs(x - CENTRE) <= 1 && std::abs(y - CENTRE) <= reach) ||
           (std::abs(y - CENTRE) <= 1 && std::abs(x - CENTRE) <= reach);
}

// The frame lies inside the half width: half 9 and thickness 2 keep offsets 8 and 9. Thickness
// equal to half fills all but the centre pixel.
int Square(int x, int y, int half, int thickness)
{
    int ax = std::abs(x - CENTRE), ay = std::abs(y - CENTRE);
    int outside = ax > half || ay > half;
    return !outside && (ax > half - thickness || ay > half - thickness);
}

// Frame 0 shows the colour and frame 1 white, which makes the shape flash.
u8 Blink(int k, u8 colour)
{
    return k ? WHITE : colour;
}

u8 Pointer(int x, int y, int k)
{
    (void)k;
    // The left column, the diagonal and a steeper right side bound the shape, with its tip at (0,
    // 0), the hot spot. Row 12 keeps x from 0 to 9.
    if (y >= 18 || x > y || x + y / 2 >= 16)
        return CLEAR;
    return (x == 0 || x == y || x + y / 2 == 15) ? DARK : WHITE;
}

// An arrow through the centre pointing along (dx, dy): a triangle whose
// tip lies 10 pixels out, 8 pixels back to its base.
u8 Arrow(int x, int y, int k, int dx, int dy)
{
    // The direction is scaled to length 1, so diagonal arrows are as long as straight ones. dx and
    // dy must not both be 0.
    double length = std::sqrt((double)(dx * dx + dy * dy));
    double ux = dx / length, uy = dy / length;
    double px = x + 0.5 - (int)CENTRE, py = y + 0.5 - (int)CENTRE;
    // The dot product gives the distance along the arrow, the cross product the distance from its
    // axis. The half width allowed is 7.2 at the base and 0 at the tip.
    double along = px * ux + py * uy, across = std::fabs(px * uy - py * ux);
    if (along < -8 || along > 10 || across > (10 - along) * 0.4)
        return CLEAR;
    return Blink(k, YELLOW);
}

// Rows count downwards, so up is a negative dy in these wrappers.
u8 ArrowUp(int x, int y, int k)
{
    return Arrow(x, y, k, 0, -1);
}
u8 ArrowDown(int x, int y, int k)
{
    return Arrow(x, y, k, 0, 1);
}
u8 ArrowRight(int x, int y, int k)
{
    return Arrow(x, y, k, 1, 0);
}
u8 ArrowLeft(int x, int y, int k)
{
    return Arrow(x, y, k, -1, 0);
}
u8 ArrowUpRight(int x, int y, int k)
{
    return Arrow(x, y, k, 1, -1);
}
u8 ArrowUpLeft(int x, int y, int k)
{
    return Arrow(x, y, k, -1, -1);
}
u8 ArrowDownRight(int x, int y, int k)
{
    return Arrow(x, y, k, 1, 1);
}
u8 ArrowDownLeft(int x, int y, int k)
{
    return Arrow(x, y, k, -1, 1);
}

u8 Target(int x, int y, int k)
{
    // Taking the short cross out of the long one leaves four arms from offset 4 to 10 and an open
    // centre.
    return Cross(x, y, 10) && !Cross(x, y, 3) ? Blink(k, RED) : CLEAR;
}

u8 Attack(int x, int y, int k)
{
    return Ring(x, y, 7, 9) || (Cross(x, y, 11) && !Cross(x, y, 4)) ? Blink(k, RED) : CLEAR;
}

u8 DemoPack(int x, int y, int k)
{
    return Square(x, y, 6, 6) ? Blink(k, ORANGE) : CLEAR;
}

u8 Move(int x, int y, int k)
{
    // This one does not flash: its ring shrinks from radii 6 to 8 to radii 4 to 6.
    return Ring(x, y, k ? 4 : 6, k ? 6 : 8) ? GREEN : CLEAR;
}

u8 Occupy(int x, int y, int k)
{
    return Square(x, y, 9, 2) || Square(x, y, 3, 3) ? Blink(k, BLUE) : CLEAR;
}

u8 PickUp(int x, int y, int k)
{
    // The arrow serves only as a mask; its yellow is replaced, and the frame matters only for the
    // blink.
    return ArrowUp(x, y, 0) ? Blink(k, BLUE) : CLEAR;
}

u8 Protect(int x, int y, int k)
{
    return Square(x, y, 9, 2) ? Blink(k, GREEN) : CLEAR;
}

u8 Repair(int x, int y, int k)
{
    return Cross(x, y, 8) ? Blink(k, GREEN) : CLEAR;
}

u8 Invalid(int x, int y, int k)
{
    (void)k;
    // The slash runs from lower left to upper right, and the disc keeps it within the ring.
    int slash = std::abs((x - CENTRE) + (y - CENTRE)) <= 1 && Ring(x, y, 0, 9);
    return Ring(x, y, 8, 10) || slash ? RED : CLEAR;
}

u8 Hack(int x, int y, int k)
{
    int d = std::abs(x - CENTRE) + std::abs(y - CENTRE);
    return d >= 7 && d <= 10 ? Blink(k, YELLOW) : CLEAR;
}

u8 BuildPlacement(int x, int y, int k)
{
    // Dashes of two pixels run round the frame, and the second frame moves them by two: x + y = 4
    // is clear in frame 0 and white in frame 1.
    return Square(x, y, 10, 1) && ((x + y + k * 2) / 2) % 2 ? WHITE : CLEAR;
}

u8 Capture(int x, int y, int k)
{
    return Ring(x, y, 7, 9) || Ring(x, y, 0, 2) ? Blink(k, BLUE) : CLEAR;
}

struct DemoCursorType {
    int slot;
    int hotX, hotY;
    const char* name;
    ShapeType shape;
};

// Slot 1 has no entry. A scroll arrow's hot spot lies on the edge or corner it points to; the
// shapes drawn about the centre have theirs there.
const DemoCursorType demoCursors[] = {
    {0, 0, 0, "pointer.flc", Pointer},
    {2, CENTRE, 0, "scrollu.flc", ArrowUp},
    {3, CENTRE, SIDE - 1, "scrolld.flc", ArrowDown},
    {4, SIDE - 1, CENTRE, "scrollr.flc", ArrowRight},
    {5, 0, CENTRE, "scrolll.flc", ArrowLeft},
    {6, SIDE - 1, 0, "scrollur.flc", ArrowUpRight},
    {7, 0, 0, "scrollul.flc", ArrowUpLeft},
    {8, SIDE - 1, SIDE - 1, "scrolldr.flc", ArrowDownRight},
    {9, 0, SIDE - 1, "scrolldl.flc", ArrowDownLeft},
    {10, CENTRE, CENTRE, "target.flc", Target},
    {11, CENTRE, CENTRE, "attack.flc", Attack},
    {12, CENTRE, CENTRE, "demopack.flc", DemoPack},
    {13, CENTRE, CENTRE, "move.flc", Move},
    {14, CENTRE, CENTRE, "occupy.flc", Occupy},
    {15, CENTRE, CENTRE, "pickup.flc", PickUp},
    {16, CENTRE, CENTRE, "protect.flc", Protect},
    {17, CENTRE, CENTRE, "repair.flc", Repair},
    {18, CENTRE, CENTRE, "invalid.flc", Invalid},
    {19, CENTRE, CENTRE, "hack.flc", Hack},
    {20, CENTRE, CENTRE, "build.flc", BuildPlacement},
    {21, CENTRE, CENTRE, "capture.flc", Capture},
};

void FillPalette(u8* palette)
{
    static const u8 colours[COLOURS][3] = {
        {0, 0, 0},      {255, 255, 255}, {232, 32, 24},   {40, 216, 64}, {248, 224, 40},
        {56, 112, 248}, {248, 144, 24},  {160, 160, 168}, {24, 24, 32},
    };
    // Entries beyond the named colours are black, so the whole palette is defined.
    for (int i = 0; i < 256; i++)
        for (int c = 0; c < 3; c++)
            palette[i * 3 + c] = i < COLOURS ? colours[i][c] : 0;
}

FlicBytes DrawCursorFlic(ShapeType shape, const u8* palette)
{
    std::vector<FlicBytes> pictures;
    for (int k = 0; k < FRAMES; k++) {
        FlicBytes picture(SIDE * SIDE);
        // One byte a pixel, top row first, which is the order the shape functions count in.
        for (int y = 0; y < SIDE; y++)
            for (int x = 0; x < SIDE; x++)
                picture[y * SIDE + x] = shape(x, y, k);
        pictures.push_back(picture);
    }
    return BuildFlicAnimation(false, SIDE, SIDE, pictures, palette);
}

} // namespace

int WriteDemoCursors(const std::string& root)
{
    u8 palette[FLIC_PALETTE_SIZE];
    FillPalette(palette);
    std::string index;
    // Each cursor adds a line to the index, such as "2 12 0 8 scrollu.flc": slot, hot spot, speed
    // and file name. The index is written last, so a failed cursor file ends the run before it.
    for (const DemoCursorType& cursor : demoCursors) {
        FlicBytes file = DrawCursorFlic(cursor.shape, palette);
        if (!WriteDemoFile(root, std::string("cursors/") + cursor.name, file.data(), file.size()))
            return 0;
        char line[80];
        std::snprintf(line, sizeof(line), "%d %d %d %d %s\n", cursor.slot, cursor.hotX, cursor.hotY, (int)SPEED,
                      cursor.name);
        index += line;
    }
    return WriteDemoFile(root, "cursors/index.txt", index.data(), index.size());
}
