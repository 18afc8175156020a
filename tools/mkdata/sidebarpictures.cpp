// The sidebar's pictures: the bar in five player colours, the credit
// digits, the logo, the pause and hack-graph pictures and the panel art
// with the button and light strips.
#include "mkdata.h"

namespace {

enum : int {
    BAR_WIDTH = 154,
    BAR_HEIGHT = 480,
    DIGIT_CELL = 9,
    DIGITS_WIDTH = 92,
    PAUSE_WIDTH = 90,
    PAUSE_HEIGHT = 20,
    GRAPH_WIDTH = 100,
    GRAPH_HEIGHT = 10,
    ART_WIDTH = 256,
    ART_HEIGHT = 256,
    LOGO_WIDTH = 64,
    LOGO_HEIGHT = 32,
    FRAMES = 5,
};

const DemoColourType magenta = {255, 0, 255};

// Sevens segments a digit lights: top, upper left, upper right, middle,
// lower left, lower right, bottom.
const std::uint8_t segments[10] = {0x77, 0x24, 0x5D, 0x6D, 0x2E, 0x6B, 0x7B, 0x25, 0x7F, 0x6F};

// Segments are one pixel thick and fill columns 1 to 6 and rows 1 to 7 of the cell, so
// neighbouring digits keep a gap. Row 4 counts as both upper and lower, which lets the uprights
// meet at the middle. The digit must be 0 to 9.
bool OnSegmentDigit(int digit, int x, int y)
{
    std::uint8_t s = segments[digit];
    bool top = y == 1, middle = y == 4, bottom = y == 7;
    bool left = x == 1, right = x == 6;
    bool upper = y >= 1 && y <= 4, lower = y >= 4 && y <= 7;
    bool across = x >= 1 && x <= 6;
    return (across && ((top && (s & 1)) || (middle && (s & 8)) || (bottom && (s & 64)))) ||
           (upper && ((left && (s & 2)) || (right && (s & 4)))) ||
           (lower && ((left && (s & 16)) || (right && (s & 32))));
}

DemoColourType DigitColour(int x, int y, int)
{
    int digit = x / DIGIT_CELL;
    // Ten cells of 9 pixels cover 90 of the 92 columns; the last two would index past the segment
    // table.
    if (digit > 9)
        return magenta;
    return OnSegmentDigit(digit, x % DIGIT_CELL, y) ? DemoColourType{255, 220, 60} : magenta;
}

struct BarColourType {
    const char* name;
    DemoColourType tint;
};
const BarColourType barColours[] = {
    {"blue", {40, 70, 150}},  {"red", {150, 40, 40}},     {"yellow", {150, 140, 30}},
    {"green", {40, 130, 50}}, {"default", {90, 90, 100}},
};

// The areas the sidebar draws into are dark, framed by the bar's colour.
bool InDarkArea(int x, int y)
{
    // Both bounds are inclusive, so the areas measure 129 x 129 and 141 x 296 pixels.
    return (x >= 13 && x <= 141 && y >= 37 && y <= 165) || (x >= 8 && x <= 148 && y >= 180 && y <= 475);
}

DemoColourType BarColour(int x, int y, int colour)
{
    // The seed is the index into barColours, so it must be 0 to 4.
    DemoColourType tint = barColours[colour].tint;
    if (InDarkArea(x, y))
        return {12, 14, 18};
    // Diagonal highlights two pixels wide in every 16. The largest tint channel is 150, so adding
    // 30 stays within a byte.
    int shade = (x + y) % 16 < 2 ? 30 : 0;
    return {(std::uint8_t)(tint.red + shade), (std::uint8_t)(tint.green + shade), (std::uint8_t)(tint.blue + shade)};
}

DemoColourType LogoColour(int x, int y, int)
{
    // A checkerboard of 8-pixel squares.
    return (x / 8 + y / 8) % 2 ? DemoColourType{200, 200, 220} : DemoColourType{30, 30, 80};
}

DemoColourType PauseColour(int x, int y, int)
{
    bool frame = x == 0 || y == 0 || x == PAUSE_WIDTH - 1 || y == PAUSE_HEIGHT - 1;
    // Two bars four pixels wide, with 38 columns free on either side and five rows above and
    // below.
    bool bars = y >= 5 && y <= 14 && ((x >= 38 && x <= 41) || (x >= 48 && x <= 51));
    return frame || bars ? DemoColourType{255, 255, 255} : DemoColourType{160, 20, 20};
}

DemoColourType GraphColour(int x, int, int)
{
    // Over the 100 columns red climbs from 40 to 238 while green falls from 200 to 101; a picture
    // wider than 108 would wrap red.
    return {(std::uint8_t)(40 + x * 2), (std::uint8_t)(200 - x), 40};
}

// A strip of five frames of a button: frame 4 is at rest, frame 0 fully
// pressed, lighter as it goes down.
DemoColourType StripColour(int frame, int x, int y, int width, int height, DemoColourType base)
{
    if (x == 0 || y == 0 || x == width - 1 || y == height - 1)
        return {10, 10, 10};
    // Adds 0 for frame 4 and 120 for frame 0. Base channels must stay at 135 or less to fit a byte
    // afterwards; the brightest in artStrips is 120.
    int light = (FRAMES - 1 - frame) * 30;
    return {(std::uint8_t)(base.red + light), (std::uint8_t)(base.green + light), (std::uint8_t)(base.blue + light)};
}

// The width is that of one frame; the frames lie side by side, so a strip covers width * frames
// columns.
struct ArtStripType {
    int left, top, width, height, frames;
    DemoColourType base;
};
// The strips must not overlap, as the first match wins. The e-mail button's five frames end at
// column 105, exactly where the zoom lights begin.
const ArtStripType artStrips[] = {
    {0, 0, 39, 23, FRAMES, {60, 90, 60}},    // map button
    {0, 23, 40, 23, FRAMES, {60, 60, 110}},  // info button
    {0, 46, 20, 45, FRAMES, {110, 40, 40}},  // close-button light
    {0, 92, 21, 44, FRAMES, {110, 100, 40}}, // e-mail button
    {105, 92, 23, 16, 2, {60, 60, 60}},      // zoom-in light, unlit then lit
    {105, 108, 23, 16, 2, {60, 60, 60}},     // zoom-out light
    {0, 162, 50, 18, FRAMES, {40, 100, 40}}, // DEFCON lights 1..5
    {0, 180, 50, 18, FRAMES, {70, 100, 30}}, {0, 198, 50, 18, FRAMES, {100, 100, 30}},
    {0, 216, 50, 18, FRAMES, {110, 70, 30}}, {0, 234, 50, 14, FRAMES, {120, 30, 30}},
};

DemoColourType ArtColour(int x, int y, int)
{
    for (const ArtStripType& s : artStrips) {
        if (y < s.top || y >= s.top + s.height || x < s.left || x >= s.left + s.width * s.frames)
            continue;
        int frame = (x - s.left) / s.width;
        // Two-frame lights borrow the ends of the five-step scale: the first frame takes the
        // resting shade and the second the brightest. At x = 130, y = 100 the frame is 25 / 23 =
        // 1, which becomes 0, so a base of 60 shows as 180.
        if (s.frames == 2)
            frame = frame ? 0 : FRAMES - 1;
        return StripColour(frame, (x - s.left) % s.width, y - s.top, s.width, s.height, s.base);
    }
    return magenta;
}

} // namespace

int WriteDemoSidebarPictures(const std::string& root)
{
    // The count must match the rows of barColours, which supply both the file name and the tint.
    for (int colour = 0; colour < 5; colour++) {
        std::string name = std::string("data/english/sidebar") + barColours[colour].name + ".bmp";
        if (!WriteDemoBitmap24(root, name, BAR_WIDTH, BAR_HEIGHT, BarColour, colour))
            return 0;
    }
    return WriteDemoBitmap24(root, "data/resourcefont.bmp", DIGITS_WIDTH, DIGIT_CELL, DigitColour, 0) &&
           WriteDemoBitmap24(root, "data/iconPVX.bmp", LOGO_WIDTH, LOGO_HEIGHT, LogoColour, 0) &&
           WriteDemoBitmap24(root, "data/english/pause.bmp", PAUSE_WIDTH, PAUSE_HEIGHT, PauseColour, 0) &&
           WriteDemoBitmap24(root, "data/hackgraph.bmp", GRAPH_WIDTH, GRAPH_HEIGHT, GraphColour, 0) &&
           WriteDemoBitmap24(root, "qdata/english/panFluf1.bmp", ART_WIDTH, ART_HEIGHT, ArtColour, 0) &&
           WriteDemoBitmap24(root, "qdata/english/net_panFluf1.bmp", ART_WIDTH, ART_HEIGHT, ArtColour, 0);
}
