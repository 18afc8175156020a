// The briefing's pictures: each side's frame with the three buttons' faces,
// the edge strip that leads the picture in, and the pressed buttons.
#include "mkdata.h"

#include <cstdint>
#include <cstdlib>

enum : int { BUTTON_W = 107, BUTTON_H = 39, BUTTON_TOP = 441, STRIP_W = 74 };

static const int buttonLefts[3] = {10, 411, 523};
static const DemoColourType magenta = {255, 0, 255};

static std::uint8_t Scale(int value, int percent)
{
    int scaled = value * percent / 100;
    return (std::uint8_t)(scaled > 255 ? 255 : scaled);
}

static DemoColourType Tinted(const DemoColourType& tint, int percent)
{
    return {Scale(tint.red, percent), Scale(tint.green, percent), Scale(tint.blue, percent)};
}

// A mark on each button, in cell coordinates: a cross for cancel, a double
// arrow back for replay, an arrow forward for start.
static int ButtonMark(int button, int x, int y)
{
    int dy = std::abs(y - BUTTON_H / 2);
    int cx = x - BUTTON_W / 2;
    switch (button) {
    case 0:
        return std::abs(cx) < 12 && dy < 12 && (std::abs(std::abs(cx) - dy) < 3);
    case 1:
        return (cx >= -12 && cx < 0 && dy <= (cx + 12) / 2) || (cx >= 0 && cx < 12 && dy <= cx / 2);
    default:
        return cx >= -8 && cx < 10 && dy <= (10 - cx) / 2;
    }
}

// A bevelled face in the tint; a pressed face is lit and its bevel turned.
static DemoColourType ButtonFace(int button, int x, int y, const DemoColourType& tint, int pressed)
{
    int light = x < 2 || y < 2, dark = x >= BUTTON_W - 2 || y >= BUTTON_H - 2;
    if (light || dark)
        return Tinted(tint, (light != pressed) ? 200 : 50);
    if (ButtonMark(button, x, y))
        return pressed ? DemoColourType{255, 255, 160} : DemoColourType{230, 230, 230};
    return Tinted(tint, pressed ? 150 : 100);
}

static const DemoColourType sideTints[2] = {{60, 110, 170}, {170, 70, 50}};

// The side's frame: a grid over the viewport, the buttons along the bottom.
static DemoColourType BriefingFrameColour(int x, int y, int seed)
{
    const DemoColourType& tint = sideTints[seed];
    for (int button = 0; button < 3; button++)
        if (x >= buttonLefts[button] && x < buttonLefts[button] + BUTTON_W && y >= BUTTON_TOP)
            return ButtonFace(button, x - buttonLefts[button], y - BUTTON_TOP, tint, 0);
    if (x >= 6 && x < 619 && y >= 8 && y < 438)
        return (x % 32 == 0 || y % 32 == 0) ? Tinted(tint, 45) : Tinted(tint, 20);
    return Tinted(tint, 70 + (x + y) % 7 * 4);
}

// A metal bar down the middle of the strip; magenta shows what is behind.
static DemoColourType EdgeStripColour(int x, int y, int seed)
{
    (void)seed;
    int fromCentre = std::abs(x - STRIP_W / 2);
    if (fromCentre >= 10)
        return magenta;
    std::uint8_t level = (std::uint8_t)(220 - fromCentre * 12 - (y / 16 % 2) * 20);
    return {level, level, (std::uint8_t)(level + 20 > 255 ? 255 : level + 20)};
}

static DemoColourType PressedButtonsColour(int x, int y, int seed)
{
    return ButtonFace(y / BUTTON_H, x, y % BUTTON_H, sideTints[seed], 1);
}

int WriteDemoBriefingPictures(const std::string& root)
{
    return WriteDemoBitmap24(root, "data/english/tarvo_briefing.bmp", 640, 480, BriefingFrameColour, 0) &&
           WriteDemoBitmap24(root, "data/english/qorn_briefing.bmp", 640, 480, BriefingFrameColour, 1) &&
           WriteDemoBitmap24(root, "data/english/brief2.bmp", STRIP_W, 480, EdgeStripColour, 0) &&
           WriteDemoBitmap24(root, "data/english/briefbuttons.bmp", BUTTON_W, 3 * BUTTON_H, PressedButtonsColour, 0);
}
