// The sidebar's icon sheets: plain cells, each with its number in digits
// on a colour of its own, so that a player can tell the buttons apart.
#include "mkdata.h"

namespace {

enum : int {
    CLOCK_CELL = 47,
    CLOCKS_PER_ROW = 13,
    CLOCK_CELLS = 17,
    CLOCK_STEPS = 16,
    CLOCK_RING = 3,
    ICON_CELL = 40,
    UNIT_ICONS_PER_ROW = 16,
    UNIT_ICON_TYPES = 214,
    ACTION_ICONS_PER_ROW = 14,
    ACTION_ICON_CELLS = 42,
    DIGIT_SCALE = 2,
    DIGIT_WIDTH = 3,
    DIGIT_HEIGHT = 5,
};

const DemoColourType magenta = {255, 0, 255};

// Digits of three by five dots, each row's dots in the low three bits.
const std::uint8_t digitRows[10][DIGIT_HEIGHT] = {
    {7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 7, 1, 7}, {5, 5, 7, 1, 1},
    {7, 4, 7, 1, 7}, {7, 4, 7, 5, 7}, {7, 1, 2, 2, 2}, {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7},
};

int DigitCount(int number)
{
    return number >= 100 ? 3 : number >= 10 ? 2 : 1;
}

// 1 when (x, y) of a cell of the size falls on a dot of the number, drawn
// centred in it.
bool OnNumber(int number, int x, int y, int size)
{
    int digits = DigitCount(number);
    int dotWidth = digits * (DIGIT_WIDTH + 1) - 1;
    int left = (size - dotWidth * DIGIT_SCALE) / 2, top = (size - DIGIT_HEIGHT * DIGIT_SCALE) / 2;
    int dx = (x - left) / DIGIT_SCALE, dy = (y - top) / DIGIT_SCALE;
    if (x < left || y < top || dx >= dotWidth || dy >= DIGIT_HEIGHT || dx % (DIGIT_WIDTH + 1) == DIGIT_WIDTH)
        return false;
    int place = digits - 1 - dx / (DIGIT_WIDTH + 1);
    int digit = number;
    for (int i = 0; i < place; i++)
        digit /= 10;
    return (digitRows[digit % 10][dy] >> (DIGIT_WIDTH - 1 - dx % (DIGIT_WIDTH + 1)) & 1) != 0;
}

// A colour of the number's own: hues spread round the wheel.
DemoColourType CellColour(int number, int side)
{
    int hue = number * 67 % 360, level = 110 + number * 37 % 90;
    int rising = level * (hue % 120) / 120, falling = level - rising;
    DemoColourType colour = hue < 120   ? DemoColourType{(std::uint8_t)falling, (std::uint8_t)rising, 40}
                            : hue < 240 ? DemoColourType{40, (std::uint8_t)falling, (std::uint8_t)rising}
                                        : DemoColourType{(std::uint8_t)rising, 40, (std::uint8_t)falling};
    // The sides' icons lean to blue (human), red (machine) or grey (neutral).
    if (side == 0)
        colour.blue = (std::uint8_t)(colour.blue / 2 + 120);
    else if (side == 1)
        colour.red = (std::uint8_t)(colour.red / 2 + 120);
    else if (side == 2)
        colour = {(std::uint8_t)(90 + level / 3), (std::uint8_t)(90 + level / 3), (std::uint8_t)(90 + level / 3)};
    return colour;
}

DemoColourType IconPixel(int number, int side, int x, int y)
{
    if (x == 0 || y == 0 || x == ICON_CELL - 1 || y == ICON_CELL - 1)
        return {20, 20, 20};
    if (OnNumber(number, x, y, ICON_CELL))
        return {255, 255, 255};
    return CellColour(number, side);
}

int TypeSide(int type)
{
    return type <= 46 || type == 211 ? 0 : type <= 91 || type == 212 ? 1 : 2;
}

DemoColourType UnitIconColour(int x, int y, int)
{
    int type = y / ICON_CELL * UNIT_ICONS_PER_ROW + x / ICON_CELL;
    if (type >= UNIT_ICON_TYPES)
        return magenta;
    return IconPixel(type, TypeSide(type), x % ICON_CELL, y % ICON_CELL);
}

DemoColourType ActionIconColour(int x, int y, int)
{
    int code = y / ICON_CELL * ACTION_ICONS_PER_ROW + x / ICON_CELL;
    return IconPixel(code, -1, x % ICON_CELL, y % ICON_CELL);
}

// The step of the ring (0..15) a pixel of it shows, going round from the
// top left.
int RingStep(int x, int y)
{
    int side = CLOCK_CELL - 1, along;
    if (y < CLOCK_RING)
        along = x;
    else if (x > side - CLOCK_RING)
        along = side + y;
    else if (y > side - CLOCK_RING)
        along = 3 * side - x;
    else
        along = 4 * side - y;
    return along * CLOCK_STEPS / (4 * side);
}

// A button frame: a ring round a see-through middle. Cell n lights n
// sixteenths of the ring and shows its number under the icon's place.
DemoColourType ClockColour(int x, int y, int)
{
    int cell = y / CLOCK_CELL * CLOCKS_PER_ROW + x / CLOCK_CELL;
    int cx = x % CLOCK_CELL, cy = y % CLOCK_CELL;
    if (cell >= CLOCK_CELLS)
        return magenta;
    bool ring = cx < CLOCK_RING || cy < CLOCK_RING || cx >= CLOCK_CELL - CLOCK_RING || cy >= CLOCK_CELL - CLOCK_RING;
    if (!ring)
        return cell && OnNumber(cell, cx, cy, CLOCK_CELL) ? DemoColourType{255, 255, 0} : magenta;
    if (cell && RingStep(cx, cy) < cell)
        return {40, 220, 60};
    return cx == 0 || cy == 0 ? DemoColourType{200, 200, 200} : DemoColourType{100, 100, 110};
}

int Rows(int cells, int perRow)
{
    return (cells + perRow - 1) / perRow;
}

} // namespace

int WriteDemoIconSheets(const std::string& root)
{
    return WriteDemoBitmap24(root, "data/iconTime.bmp", CLOCK_CELL * CLOCKS_PER_ROW,
                             CLOCK_CELL * Rows(CLOCK_CELLS, CLOCKS_PER_ROW), ClockColour, 0) &&
           WriteDemoBitmap24(root, "data/iconCar.bmp", ICON_CELL * UNIT_ICONS_PER_ROW,
                             ICON_CELL * Rows(UNIT_ICON_TYPES, UNIT_ICONS_PER_ROW), UnitIconColour, 0) &&
           WriteDemoBitmap24(root, "data/iconAct.bmp", ICON_CELL * ACTION_ICONS_PER_ROW,
                             ICON_CELL * Rows(ACTION_ICON_CELLS, ACTION_ICONS_PER_ROW), ActionIconColour, 0);
}
