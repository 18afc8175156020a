// The sidebar's icon sheets: the progress clock, a silhouette and name for
// each unit type, and a picture (or a word, for the hacks) for each order.
#include "iconpictures.h"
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

DemoColourType SeeThrough(int, int, int)
{
    return magenta;
}

// A sheet of cells, each drawn by the function, see-through past the last.
int WriteIconSheet(const std::string& root, const char* name, int cells, int perRow,
                   void (*drawCell)(DemoCanvasType& cell, int n))
{
    DemoCanvasType sheet = PaintDemoCanvas(ICON_CELL * perRow, ICON_CELL * Rows(cells, perRow), SeeThrough, 0);
    for (int n = 0; n < cells; n++) {
        DemoCanvasType cell = {ICON_CELL, ICON_CELL, std::vector<u8>((std::size_t)ICON_CELL * ICON_CELL * 3)};
        drawCell(cell, n);
        PasteDemoCanvas(sheet, cell, n % perRow * ICON_CELL, n / perRow * ICON_CELL);
    }
    return WriteDemoCanvas(root, name, sheet);
}

} // namespace

int WriteDemoIconSheets(const std::string& root)
{
    return WriteDemoBitmap24(root, "data/iconTime.bmp", CLOCK_CELL * CLOCKS_PER_ROW,
                             CLOCK_CELL * Rows(CLOCK_CELLS, CLOCKS_PER_ROW), ClockColour, 0) &&
           WriteIconSheet(root, "data/iconCar.bmp", UNIT_ICON_TYPES, UNIT_ICONS_PER_ROW, DrawUnitIcon) &&
           WriteIconSheet(root, "data/iconAct.bmp", ACTION_ICON_CELLS, ACTION_ICONS_PER_ROW, DrawActionIcon);
}
