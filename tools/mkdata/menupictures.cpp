// The main menu's picture and its sheet of lit buttons: each button a
// worded plate inside the area that takes its clicks, the lit form the
// same plate brighter, growing brighter over the sheet's three frames.
#include "mkdata.h"

#include "frontend/menu.h"
#include "platform/textstr.h"

namespace {

enum : int {
    SCREEN_WIDTH = 640,
    SCREEN_HEIGHT = 480,
    // The column left of the backdrop, which only the menu picture draws.
    COLUMN_RIGHT = 140,
    BUTTON_CENTRE_X = 80,
    PLATE_RADIUS_X = 58,
    PLATE_RADIUS_Y = 38,
    RIM = 3,
    WORD_HEIGHT = 15,
    WORD_LINE = 15,
    WORD_WIDTH_LIMIT = 88,
    SHEET_ROWS = 8,
};
static_assert(BUTTON_CENTRE_X + PLATE_RADIUS_X < COLUMN_RIGHT, "a plate stays left of the backdrop");

const DemoColourType magenta = {255, 0, 255};

// A button: the centre of its click area, the top left of its lit cell on
// the screen and its word.
struct MenuButtonType {
    int centreY, cellX, cellY, text;
};
const MenuButtonType menuButtons[MENU_MAIN_BUTTONS] = {
    {50, 0, 8, TEXTSTR_BUTTON_NEW},        {140, 0, 99, TEXTSTR_BUTTON_RESUME}, {232, 0, 190, TEXTSTR_BUTTON_MULTI},
    {326, 0, 281, TEXTSTR_BUTTON_OPTIONS}, {430, 8, 384, TEXTSTR_BUTTON_EXIT},
};

struct PlateColoursType {
    DemoColourType rim, bevel, face, word, shadow;
};

// Unlit, then the lit frames from dim to bright.
const PlateColoursType plainPlate = {{150, 150, 165}, {110, 130, 180}, {36, 52, 96}, {235, 235, 245}, {10, 14, 30}};
const PlateColoursType litPlates[MENU_BUTTON_FRAMES] = {
    {{200, 180, 110}, {190, 170, 110}, {90, 80, 50}, {255, 245, 200}, {30, 24, 10}},
    {{235, 205, 110}, {230, 200, 120}, {150, 120, 40}, {255, 250, 220}, {40, 30, 8}},
    {{255, 225, 120}, {255, 235, 160}, {200, 150, 30}, {255, 255, 255}, {60, 40, 0}},
};

// The word on one line, or on two split at its last blank when it is too wide.
void DrawWord(DemoCanvasType& canvas, int centreX, int centreY, const std::string& word,
              const PlateColoursType& colours)
{
    std::string lines[2] = {word, ""};
    std::size_t blank = word.rfind(' ');
    if (DemoTextWidth(word.c_str(), WORD_HEIGHT, 1) > WORD_WIDTH_LIMIT && blank != std::string::npos)
        lines[0] = word.substr(0, blank), lines[1] = word.substr(blank + 1);
    int count = lines[1].empty() ? 1 : 2, top = centreY - (count - 1) * WORD_LINE / 2;
    for (int i = 0; i < count; i++) {
        int y = top + i * WORD_LINE;
        DrawDemoTextCentred(canvas, centreX + 1, y + 1, lines[i].c_str(), WORD_HEIGHT, 1, colours.shadow);
        DrawDemoTextCentred(canvas, centreX, y, lines[i].c_str(), WORD_HEIGHT, 1, colours.word);
    }
}

// A plate centred on the point.
void DrawPlate(DemoCanvasType& canvas, int centreX, int centreY, const std::string& word,
               const PlateColoursType& colours)
{
    FillDemoEllipse(canvas, centreX, centreY, PLATE_RADIUS_X, PLATE_RADIUS_Y, colours.rim);
    FillDemoEllipse(canvas, centreX, centreY - 1, PLATE_RADIUS_X - RIM, PLATE_RADIUS_Y - RIM, colours.bevel);
    FillDemoEllipse(canvas, centreX, centreY + 1, PLATE_RADIUS_X - RIM - 1, PLATE_RADIUS_Y - RIM - 1, colours.face);
    DrawWord(canvas, centreX, centreY, word, colours);
}

DemoColourType SeeThrough(int, int, int)
{
    return magenta;
}

} // namespace

int WriteDemoMainMenuPictures(const std::string& root)
{
    DemoCanvasType menu = PaintDemoCanvas(SCREEN_WIDTH, SCREEN_HEIGHT, DemoSplashColour, DEMO_SPLASH_MENU);
    DemoCanvasType sheet = PaintDemoCanvas((int)MENU_BUTTON_FRAMES * MENU_BUTTON_CELL_WIDTH,
                                           SHEET_ROWS * (int)MENU_BUTTON_CELL_HEIGHT, SeeThrough, 0);
    for (int row = 0; row < MENU_MAIN_BUTTONS; row++) {
        const MenuButtonType& button = menuButtons[row];
        std::string word = DemoGameTextOf(button.text);
        DrawPlate(menu, BUTTON_CENTRE_X, button.centreY, word, plainPlate);
        for (int frame = 0; frame < MENU_BUTTON_FRAMES; frame++)
            DrawPlate(sheet, frame * MENU_BUTTON_CELL_WIDTH + BUTTON_CENTRE_X - button.cellX,
                      row * MENU_BUTTON_CELL_HEIGHT + button.centreY - button.cellY, word, litPlates[frame]);
    }
    return WriteDemoCanvas(root, "qdata/english/mainmenu.bmp", menu) &&
           WriteDemoCanvas(root, "qdata/english/mainbtns.bmp", sheet);
}
