// The options page's pictures: the page, its sheet of button icons, bars
// and yes/no strip, and the save and load panels with their buttons'
// words drawn in.
#include "mkdata.h"

#include <cstdint>
#include <cstring>

namespace {

const DemoColourType magenta = {255, 0, 255};

// Capital letters of 5 x 7 dots, a row per byte, bit 4 the left column.
struct LetterType {
    char letter;
    std::uint8_t rows[7];
};
const LetterType letters[] = {
    {'A', {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}}, {'C', {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E}},
    {'D', {0x1E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x1E}}, {'E', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F}},
    {'G', {0x0E, 0x11, 0x10, 0x17, 0x11, 0x11, 0x0F}}, {'K', {0x11, 0x12, 0x14, 0x18, 0x14, 0x12, 0x11}},
    {'L', {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F}}, {'M', {0x11, 0x1B, 0x15, 0x15, 0x11, 0x11, 0x11}},
    {'N', {0x11, 0x19, 0x15, 0x13, 0x11, 0x11, 0x11}}, {'O', {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}},
    {'S', {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E}}, {'T', {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04}},
    {'V', {0x11, 0x11, 0x11, 0x11, 0x11, 0x0A, 0x04}}, {'Y', {0x11, 0x11, 0x0A, 0x04, 0x04, 0x04, 0x04}},
};

// A word of those letters, each dot 2 x 2 pixels, 12 pixels a letter.
struct WordType {
    const char* text;
    int left, top;
};

int WordPixel(const WordType& word, int x, int y)
{
    int dx = x - word.left, dy = y - word.top;
    if (dx < 0 || dy < 0 || dy >= 14)
        return 0;
    std::size_t index = (std::size_t)(dx / 12);
    if (index >= std::strlen(word.text) || dx % 12 >= 10)
        return 0;
    for (const LetterType& letter : letters)
        if (letter.letter == word.text[index])
            return letter.rows[dy / 2] >> (4 - dx % 12 / 2) & 1;
    return 0;
}

// The page: a dark ellipse with the bar's two arrows pointing outward,
// magenta around it.
DemoColourType PageColour(int x, int y, int seed)
{
    (void)seed;
    long dx = x - 194, dy = y - 122;
    if (dx * dx * 122 * 122 + dy * dy * 194 * 194 > 122L * 122 * 194 * 194)
        return magenta;
    if (y > 133 && y < 159) {
        int middle = 146, reach = x > 94 && x < 105 ? x - 95 : x > 282 && x < 291 ? 290 - x : -1;
        if (reach >= 0 && (y - middle) * (y - middle) <= reach * reach)
            return {230, 200, 90};
    }
    return {30, 36, 52};
}

// Each button's hue; the lit form is brighter and ringed in white.
DemoColourType IconColour(int x, int y)
{
    static const DemoColourType hues[12] = {
        {60, 160, 220}, {160, 90, 220}, {80, 200, 120}, {230, 210, 80}, {90, 140, 230},  {120, 200, 220},
        {200, 140, 80}, {80, 170, 170}, {220, 120, 60}, {210, 70, 70},  {200, 200, 200}, {240, 190, 40},
    };
    int button = y / 48 * 2 + x / 96, lit = x % 96 >= 48;
    int dx = x % 48 - 24, dy = y % 48 - 24, squared = dx * dx + dy * dy;
    if (squared >= 23 * 23)
        return magenta;
    if (lit && squared >= 20 * 20)
        return {255, 255, 255};
    const DemoColourType& hue = hues[button];
    int level = lit ? 255 : 150, dots = button + 1;
    // The button's number as dots on a small circle.
    for (int dot = 0; dot < dots; dot++) {
        static const int ringX[12] = {0, 6, 10, 12, 10, 6, 0, -6, -10, -12, -10, -6};
        static const int ringY[12] = {-12, -10, -6, 0, 6, 10, 12, 10, 6, 0, -6, -10};
        int ox = dx - ringX[dot], oy = dy - ringY[dot];
        if (ox * ox + oy * oy <= 4)
            return {20, 20, 20};
    }
    return {(std::uint8_t)(hue.red * level / 255), (std::uint8_t)(hue.green * level / 255),
            (std::uint8_t)(hue.blue * level / 255)};
}

// The sheet: the twelve icons, the filled and the empty bar, the strip.
DemoColourType SheetColour(int x, int y, int seed)
{
    (void)seed;
    if (y < 288)
        return x < 192 ? IconColour(x, y) : magenta;
    if (x >= 170)
        return magenta;
    int edge = x < 2 || x >= 168;
    if (y < 314)
        return edge || y < 290 || y >= 312 ? DemoColourType{20, 80, 20}
                                           : DemoColourType{40, (std::uint8_t)(120 + x * 130 / 170), 40};
    if (y >= 316 && y < 342)
        return edge || y < 318 || y >= 340 ? DemoColourType{60, 60, 60} : DemoColourType{15, 15, 20};
    if (y >= 343 && y < 371) {
        const WordType yes = {"YES", 24, 350}, no = {"NO", 112, 350};
        if (WordPixel(yes, x, y) || WordPixel(no, x, y))
            return {255, 255, 255};
        return x < 85 ? DemoColourType{30, 120, 40} : DemoColourType{140, 30, 30};
    }
    return magenta;
}

// A panel: its title, the slot list's place, and Cancel, Delete and OK.
DemoColourType PanelColour(int x, int y, int seed)
{
    const WordType words[] = {
        {seed ? "LOAD GAME" : "SAVE GAME", 106, 12},
        {"CANCEL", 44, 333},
        {"DELETE", 200, 333},
        {seed ? "LOAD" : "SAVE", 136, 359},
    };
    for (const WordType& word : words)
        if (WordPixel(word, x, y))
            return {255, 240, 200};
    int button = (y >= 330 && y <= 350 && ((x >= 6 && x <= 157) || (x >= 163 && x <= 314))) ||
                 (y >= 356 && y <= 376 && x >= 6 && x <= 314);
    if (button)
        return {70, 60, 110};
    if (x < 3 || y < 3 || x >= 317 || y >= 377)
        return {160, 160, 190};
    return {35, 30, 55};
}

} // namespace

int WriteDemoOptionPictures(const std::string& root)
{
    return WriteDemoBitmap24(root, "qdata/options.bmp", 389, 245, PageColour, 0) &&
           WriteDemoBitmap24(root, "qdata/english/optFluff.bmp", 192, 372, SheetColour, 0) &&
           WriteDemoBitmap24(root, "qdata/english/savepan.bmp", 320, 380, PanelColour, 0) &&
           WriteDemoBitmap24(root, "qdata/english/loadpan.bmp", 320, 380, PanelColour, 1);
}
