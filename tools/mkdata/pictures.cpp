/*
 * Paints flat demo pictures from colour functions instead of stored art, and computes the round
 * sight masks. A colour function answers for one pixel from its coordinates and a seed, and
 * WriteDemoBitmap24 joins it to a size and a file name. Splash screens keep hold of their canvas
 * instead, because text has to go on between painting and writing. The colour functions repeat the
 * picture sizes as literals, so a bitmap's size and its function must change together. A zero
 * result means failure and ends the chain of writers at once.
 */
#include "mkdata.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

// What seed means is up to the colour function: a frame for the logo and backdrop, a side for the
// debriefing, a tint for the splash screens.
int WriteDemoBitmap24(const std::string& root, const std::string& relative, int width, int height,
                      DemoColourType (*colourAt)(int x, int y, int seed), int seed)
{
    return WriteDemoCanvas(root, relative, PaintDemoCanvas(width, height, colourAt, seed));
}

DemoColourType DemoSplashColour(int x, int y, int seed)
{
    static const DemoColourType tints[] = {{40, 90, 160},  {150, 40, 40}, {40, 130, 60},
                                           {120, 110, 40}, {90, 50, 140}, {60, 60, 60}};
    // The seed must not be negative, or the remainder would index before the table.
    const DemoColourType& tint = tints[seed % 6];
    if (x < 8 || y < 8 || x >= 632 || y >= 472)
        return {200, 200, 200};
    // Inside the border x + y runs from 16 to 1102, so shade runs from 66 to 251 and scaling by
    // shade / 255 can't push a tint past a byte.
    int shade = 64 + (x + y) * 191 / (640 + 480);
    return {(std::uint8_t)(tint.red * shade / 255), (std::uint8_t)(tint.green * shade / 255),
            (std::uint8_t)(tint.blue * shade / 255)};
}

// The loading bar: a green ramp from left to right.
static DemoColourType BarColour(int x, int y, int seed)
{
    (void)seed;
    int edge = y < 2 || y >= 36;
    // At the last column, 197, the ramp adds 154 and green reaches 254, just inside a byte.
    return {(std::uint8_t)(edge ? 20 : 30), (std::uint8_t)(edge ? 80 : 100 + x * 155 / 198), 30};
}

// The main menu's backdrop frames: bands that move down a little each frame.
static DemoColourType BackdropColour(int x, int y, int seed)
{
    // Bands are 12 rows high and a frame shifts them by 6, so the pattern repeats after four
    // frames.
    int band = ((y + seed * 6) / 12) % 2;
    return {20, (std::uint8_t)(band ? 60 : 40 + x / 16), (std::uint8_t)(band ? 90 : 70)};
}

// The overlay strip, magenta where the backdrop shows through.
static DemoColourType OverlayColour(int x, int y, int seed)
{
    (void)seed;
    // Leaves a solid rung of five rows at the top of every 40, between solid side edges.
    if (x > 4 && x < 24 && y % 40 > 4)
        return {255, 0, 255};
    return {110, 110, 130};
}

// The title logo's frames: a dark plate with bars of a wordmark and a
// glint that sweeps across it frame by frame.
static DemoColourType LogoColour(int x, int y, int seed)
{
    if (x < 3 || y < 3 || x >= 350 || y >= 63)
        return {170, 150, 90};
    // A diagonal stripe 23 pixels wide: it is centred where x - y is 40 in frame 0 and 320 in
    // frame 4.
    int glint = std::abs(x - y - 40 - seed * 70) < 12;
    // Bars are 28 columns wide with gaps of 12, starting at column 24. The x >= 24 test also shuts
    // out negative remainders, which would pass the < 28 test.
    int bar = y >= 18 && y < 48 && (x - 24) % 40 < 28 && x >= 24 && x < 330;
    std::uint8_t level = (std::uint8_t)(bar ? 200 : 30);
    return {(std::uint8_t)(glint ? 255 : level), (std::uint8_t)(glint ? 250 : level * 4 / 5),
            (std::uint8_t)(glint ? 220 : level / 3 + 20)};
}

static int WriteDemoMenuPictures(const std::string& root)
{
    for (int frame = 0; frame < 5; frame++)
        if (!WriteDemoBitmap24(root, "qdata/tubLogo" + std::to_string(frame + 1) + ".bmp", 353, 66, LogoColour, frame))
            return 0;
    for (int frame = 0; frame < 5; frame++)
        if (!WriteDemoBitmap24(root, "qdata/tub000" + std::to_string(frame + 1) + ".bmp", 492, 480, BackdropColour,
                               frame))
            return 0;
    return WriteDemoMainMenuPictures(root) &&
           WriteDemoBitmap24(root, "qdata/english/mainover.bmp", 29, 466, OverlayColour, 0);
}

// The console page: a dark screen inside a frame, the text window a
// shade darker.
static DemoColourType ConsolePageColour(int x, int y, int seed)
{
    (void)seed;
    if (x < 6 || y < 6 || x >= 484 || y >= 474)
        return {90, 110, 100};
    if (x >= 20 && x < 472 && y >= 40 && y < 432)
        return {6, 18, 10};
    return {20, 36, 26};
}

// The console's edge strip: a ridged bar, magenta where the view shows through.
static DemoColourType ConsoleStripColour(int x, int y, int seed)
{
    (void)seed;
    // From column 40 on, every second block of 60 rows is cut away, which leaves solid tabs at
    // rows 0 to 59, 120 to 179 and so on.
    if (x >= 40 && (y / 60) % 2)
        return {255, 0, 255};
    std::uint8_t level = (std::uint8_t)(70 + (x % 8) * 12);
    return {level, (std::uint8_t)(level + 20), level};
}

static int WriteDemoConsolePictures(const std::string& root)
{
    return WriteDemoBitmap24(root, "qdata/pancon1.bmp", 490, 480, ConsolePageColour, 0) &&
           WriteDemoBitmap24(root, "qdata/pancon2.bmp", 72, 480, ConsoleStripColour, 0);
}

// The debriefing's backgrounds: a frame of the side's colour round a
// dark plate with faint rules where the rows of figures go.
static DemoColourType DebriefColour(int x, int y, int seed)
{
    DemoColourType edge = seed ? DemoColourType{150, 60, 50} : DemoColourType{60, 110, 170};
    if (x < 8 || y < 8 || x >= 632 || y >= 472)
        return edge;
    // A rule every 22 rows from 110 gives 13 of them, the last at row 374, in half the edge's
    // brightness.
    if (y >= 110 && y < 383 && x >= 90 && x < 600 && (y - 110) % 22 == 0)
        return {(std::uint8_t)(edge.red / 2), (std::uint8_t)(edge.green / 2), (std::uint8_t)(edge.blue / 2)};
    return {(std::uint8_t)(20 + y / 24), 24, (std::uint8_t)(32 + x / 40)};
}

static int WriteDemoDebriefPictures(const std::string& root)
{
    return WriteDemoBitmap24(root, "qdata/humanDebriefBack.bmp", 640, 480, DebriefColour, 0) &&
           WriteDemoBitmap24(root, "qdata/QORNDebriefBack.bmp", 640, 480, DebriefColour, 1);
}

// A full-screen picture, worded when it waits for a click.
struct SplashType {
    const char* name;
    const char* heading;
    const char* prompt;
};

enum : int { HEADING_HEIGHT = 30, HEADING_Y = 200, PROMPT_HEIGHT = 20, PROMPT_Y = 410 };

// Heading and prompt are independent and either may be null; a picture with neither is just the
// shaded tint. Text that can't be drawn fails the picture before anything is written.
static int WriteSplash(const std::string& root, const SplashType& splash, int seed)
{
    DemoCanvasType canvas = PaintDemoCanvas(640, 480, DemoSplashColour, seed);
    if (splash.heading &&
        !DrawDemoTextCentred(canvas, 320, HEADING_Y, splash.heading, HEADING_HEIGHT, 1, {255, 240, 190}))
        return 0;
    if (splash.prompt && !DrawDemoTextCentred(canvas, 320, PROMPT_Y, splash.prompt, PROMPT_HEIGHT, 0, {230, 230, 230}))
        return 0;
    return WriteDemoCanvas(root, splash.name, canvas);
}

int WriteDemoPictures(const std::string& root)
{
    static const SplashType splashes[] = {
        {"data/ubScreen.bmp", nullptr, nullptr},
        {"data/krScreen.bmp", nullptr, nullptr},
        {"qdata/load.bmp", nullptr, nullptr},
        {"data/english/DemoScreen1.bmp", "Thank you for playing Kestrune", "Click to continue"},
        {"data/english/DemoScreen2.bmp", "TARVO against QORN", "Click to continue"},
        {"data/english/DemoScreen3.bmp", "See you on the battlefield", "Click to quit"},
    };
    // Counts up with the table, so the six pictures take the six tints in order.
    int seed = 0;
    for (const SplashType& splash : splashes)
        if (!WriteSplash(root, splash, seed++))
            return 0;
    return WriteDemoBitmap24(root, "qdata/loadgraph.bmp", 198, 38, BarColour, 0) && WriteDemoMenuPictures(root) &&
           WriteDemoBriefingPictures(root) && WriteDemoConsolePictures(root) && WriteDemoDebriefPictures(root);
}

// Pixels hold 0 at the centre rising outwards, 16 on the rim and 255 outside. The radius must be
// at least 1, since its square is a divisor.
std::vector<u8> MakeSightMask(i32 radius)
{
    i32 side = 2 * radius + 1;
    std::vector<u8> pixels((std::size_t)side * side);
    for (i32 y = 0; y < side; y++)
        for (i32 x = 0; x < side; x++) {
            i32 dx = x - radius, dy = y - radius, squared = dx * dx + dy * dy;
            u8 pixel = 255;
            // Stays below 16, so the inside never mixes with the rim value: for radius 8 the
            // largest is 49 * 15 / 64 = 11.
            if (squared <= (radius - 1) * (radius - 1))
                pixel = (u8)(squared * 15 / (radius * radius));
            else if (squared <= radius * radius + radius)
                pixel = 16;
            pixels[(std::size_t)y * side + x] = pixel;
        }
    return pixels;
}

int WriteDemoSightMasks(const std::string& root)
{
    std::vector<u8> palette(768);
    // A grey ramp, so a mask value shows as the grey of the same number.
    for (int i = 0; i < 256; i++)
        palette[i * 3] = palette[i * 3 + 1] = palette[i * 3 + 2] = (u8)i;
    for (i32 index = 0; index < 4; index++) {
        // Radii 2, 4, 6 and 8 give squares of 5, 9, 13 and 17 pixels.
        i32 radius = 2 * (index + 1), side = 2 * radius + 1;
        std::vector<u8> bmp = MakeBmp8(side, side, MakeSightMask(radius), palette);
        if (!WriteDemoFile(root, "data/visib" + std::to_string(index + 1) + ".bmp", bmp.data(), bmp.size()))
            return 0;
    }
    return 1;
}
