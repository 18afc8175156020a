// Silhouettes of units and the pieces the order pictures are made of.
#include "iconpictures.h"

#include <cmath>

namespace {

// Turns pen units into canvas pixels, with y growing downwards: with the centre at 20 and a scale
// of 0.5, x = -14 lands on 13.
DemoPlanePointType At(const DemoIconPenType& pen, double x, double y)
{
    return {pen.centreX + x * pen.scale, pen.centreY + y * pen.scale};
}

// Later fills cover earlier ones, so the dark wheels come last, over the track.
void Tank(const DemoIconPenType& pen)
{
    DrawIconRect(pen, -13, 3, 13, 10);
    DrawIconEllipse(pen, -13, 6.5, 3.5, 3.5);
    DrawIconEllipse(pen, 13, 6.5, 3.5, 3.5);
    DrawIconPolygon(pen, {{-14, 3}, {14, 3}, {11, -2}, {-12, -2}});
    DrawIconEllipse(pen, -1, -3, 7, 4);
    DrawIconRect(pen, 4, -5, 17, -2.5);
    for (int wheel = -2; wheel <= 2; wheel++)
        DrawIconEllipse(WithIconInk(pen, pen.dark), wheel * 6, 6.5, 1.6, 1.6);
}

void Truck(const DemoIconPenType& pen)
{
    DrawIconRect(pen, -15, -6, 5, 5);
    DrawIconPolygon(pen, {{6, 5}, {15, 5}, {15, 0}, {12, -4}, {6, -4}});
    DrawIconRect(WithIconInk(pen, pen.dark), 8, -2.5, 12, 0);
    for (double x : {-10.0, -2.0, 10.0}) {
        DrawIconEllipse(pen, x, 7, 3.8, 3.8);
        DrawIconEllipse(WithIconInk(pen, pen.dark), x, 7, 1.4, 1.4);
    }
}

void Walker(const DemoIconPenType& pen)
{
    DrawIconBar(pen, -5, -2, -10, 11, 3);
    DrawIconBar(pen, 5, -2, 10, 11, 3);
    DrawIconRect(pen, -14, 10, -6, 12);
    DrawIconRect(pen, 6, 10, 14, 12);
    DrawIconEllipse(pen, 0, -5, 11, 6);
    DrawIconRect(pen, 8, -7, 18, -4);
}

void Hover(const DemoIconPenType& pen)
{
    DrawIconPolygon(pen, {{-15, 3}, {15, 3}, {10, -5}, {-9, -5}});
    DrawIconRect(pen, 2, -4, 16, -2);
    DrawIconEllipse(pen, 0, 4, 16, 2.5);
    for (double x : {-9.0, 0.0, 9.0})
        DrawIconRect(pen, x - 3, 9, x + 3, 10.5);
}

void Ship(const DemoIconPenType& pen)
{
    DrawIconPolygon(pen, {{-16, 0}, {18, -1}, {12, 7}, {-13, 7}});
    DrawIconRect(pen, -7, -6, 5, 0);
    DrawIconRect(pen, -2, -13, 0, -6);
    DrawIconRect(pen, 6, -3, 14, -1);
    // The water keeps this fixed blue whatever ink the pen carries.
    DrawIconRect(WithIconInk(pen, {90, 150, 230}), -17, 8, 18, 9.5);
}

void Submarine(const DemoIconPenType& pen)
{
    DrawIconEllipse(pen, 0, 3, 17, 4.5);
    DrawIconRect(pen, -4, -4, 4, 1);
    DrawIconRect(pen, 1, -9, 2.5, -4);
    DrawIconRect(WithIconInk(pen, {90, 150, 230}), -18, 0, 18, 1.2);
}

// Seen from above with the nose at the top: the wings and tail are polygons that narrow towards
// the nose, laid over the fuselage ellipse.
void Plane(const DemoIconPenType& pen)
{
    DrawIconEllipse(pen, 0, 0, 2.8, 15);
    DrawIconPolygon(pen, {{-16, 3}, {16, 3}, {2.5, -5}, {-2.5, -5}});
    DrawIconPolygon(pen, {{-7, 14}, {7, 14}, {1.5, 9}, {-1.5, 9}});
}

void Helicopter(const DemoIconPenType& pen)
{
    DrawIconEllipse(pen, -3, 0, 10, 6);
    DrawIconRect(pen, 5, -2, 17, 1);
    DrawIconRect(pen, 16, -6, 18, 3);
    DrawIconRect(pen, -16, -10, 11, -8.5);
    DrawIconRect(pen, -4, -9, -2, -5);
    DrawIconRect(pen, -12, 9, 5, 10.5);
    DrawIconBar(pen, -8, 5, -8, 9.5, 1.5);
    DrawIconBar(pen, 1, 5, 1, 9.5, 1.5);
    DrawIconEllipse(WithIconInk(pen, pen.dark), -7, -1, 3, 2.5);
}

void Person(const DemoIconPenType& pen)
{
    DrawIconEllipse(pen, 0, -10, 3.6, 3.6);
    DrawIconRect(pen, -4.5, -6, 4.5, 4);
    DrawIconBar(pen, -2.5, 3, -4, 13, 3);
    DrawIconBar(pen, 2.5, 3, 4, 13, 3);
    DrawIconBar(pen, -4, -5, -7, 3, 2.5);
    DrawIconBar(pen, 4, -5, 7, 2, 2.5);
    DrawIconBar(pen, 3, 2, 14, -7, 2);
}

void Factory(const DemoIconPenType& pen)
{
    DrawIconRect(pen, -15, -2, 15, 11);
    for (int tooth = 0; tooth < 3; tooth++) {
        // Each tooth is 8 wide with its upright edge on the right; the three span -15 to 9, where
        // the chimney begins.
        double left = -15 + tooth * 8;
        DrawIconPolygon(pen, {{left, -2}, {left + 8, -2}, {left + 8, -8}});
    }
    DrawIconRect(pen, 9, -13, 13, -2);
    DrawIconRect(WithIconInk(pen, pen.dark), -3, 4, 3, 11);
    DrawIconRect(WithIconInk(pen, pen.dark), -12, 2, -7, 6);
}

void Tower(const DemoIconPenType& pen)
{
    DrawIconPolygon(pen, {{-8, 12}, {8, 12}, {5, -6}, {-5, -6}});
    DrawIconRect(pen, -9, -13, 9, -6);
    DrawIconRect(pen, 9, -11, 17, -8.5);
    DrawIconRect(WithIconInk(pen, pen.dark), -5, -11, -1, -8);
    DrawIconRect(WithIconInk(pen, pen.dark), -2, 5, 2, 12);
}

} // namespace

// Works on a copy, so the caller's pen keeps its ink; both pens still point at the same canvas.
DemoIconPenType WithIconInk(const DemoIconPenType& pen, DemoColourType ink)
{
    DemoIconPenType other = pen;
    other.ink = ink;
    return other;
}

void DrawIconRect(const DemoIconPenType& pen, double left, double top, double right, double bottom)
{
    DrawIconPolygon(pen, {{left, top}, {right, top}, {right, bottom}, {left, bottom}});
}

// Only the centre goes through At; the radii are lengths, so they are scaled but not shifted.
void DrawIconEllipse(const DemoIconPenType& pen, double x, double y, double radiusX, double radiusY)
{
    DemoPlanePointType centre = At(pen, x, y);
    FillDemoEllipse(*pen.canvas, centre.x, centre.y, radiusX * pen.scale, radiusY * pen.scale, pen.ink);
}

void DrawIconPolygon(const DemoIconPenType& pen, const std::vector<DemoPlanePointType>& outline)
{
    std::vector<DemoPlanePointType> placed;
    for (const DemoPlanePointType& point : outline)
        placed.push_back(At(pen, point.x, point.y));
    FillDemoPolygon(*pen.canvas, placed, pen.ink);
}

// Finds the line's unit normal and moves both ends by half the width along it: from (0, 0) to (10,
// 0) at width 4 the step is (0, 2), giving corners at y = 2 and y = -2.
void DrawIconBar(const DemoIconPenType& pen, double fromX, double fromY, double toX, double toY, double width)
{
    double dx = toX - fromX, dy = toY - fromY, length = std::sqrt(dx * dx + dy * dy);
    // Without length there is no direction, and the divisions below would be by zero, so nothing
    // is drawn.
    if (length <= 0)
        return;
    double nx = -dy / length * width / 2, ny = dx / length * width / 2;
    DrawIconPolygon(pen,
                    {{fromX + nx, fromY + ny}, {toX + nx, toY + ny}, {toX - nx, toY - ny}, {fromX - nx, fromY - ny}});
}

void DrawIconArrow(const DemoIconPenType& pen, double fromX, double fromY, double toX, double toY, double width)
{
    double dx = toX - fromX, dy = toY - fromY, length = std::sqrt(dx * dx + dy * dy);
    if (length <= 0)
        return;
    // head is half the head's breadth, and its base lies 1.2 times that behind the tip: width 5
    // gives 8 and 9.6, so an arrow from (0, 0) to (20, 0) has its base at x = 10.4.
    double ux = dx / length, uy = dy / length, head = width * 1.6;
    double baseX = toX - ux * head * 1.2, baseY = toY - uy * head * 1.2;
    // The shaft runs one unit into the head, so that rounding leaves no gap between them.
    DrawIconBar(pen, fromX, fromY, baseX + ux, baseY + uy, width);
    DrawIconPolygon(pen, {{toX, toY}, {baseX - uy * head, baseY + ux * head}, {baseX + uy * head, baseY - ux * head}});
}

void DrawIconShape(const DemoIconPenType& pen, DemoShapeIcon shape)
{
    // Indexed by DemoShapeIcon with no range check, so the entries must stay in the order of that
    // enum and a new shape needs a row in both.
    static void (*const drawers[])(const DemoIconPenType&) = {Tank,  Truck,      Walker, Hover,   Ship, Submarine,
                                                              Plane, Helicopter, Person, Factory, Tower};
    drawers[shape](pen);
}

void DrawIconFrame(DemoCanvasType& cell, DemoColourType background)
{
    DemoColourType light = {(u8)std::min(255, background.red + 50), (u8)std::min(255, background.green + 50),
                            (u8)std::min(255, background.blue + 50)};
    FillDemoRect(cell, 0, 0, cell.width, cell.height, {16, 16, 20});
    FillDemoRect(cell, 1, 1, cell.width - 1, cell.height - 1, light);
    // Starts one pixel further in than the light fill but ends at the same right and bottom, which
    // leaves light only along the top and left.
    FillDemoRect(cell, 2, 2, cell.width - 1, cell.height - 1, background);
}

namespace {

// Columns kept clear on each side: a 40-pixel cell leaves 36 for the word.
enum : int { WORD_MARGIN = 2 };

// The whole word, then its first part (with the second when the first is
// too short to name anything, as in "Mk 4"), then its last part.
std::vector<std::string> WordForms(const std::string& word)
{
    std::vector<std::string> forms = {word};
    std::size_t first = word.find_first_of(" -"), last = word.find_last_of(" -");
    if (first == std::string::npos)
        return forms;
    // With no second separator this is npos and substr takes the whole word: "Mk 4 Tank" gives "Mk
    // 4" and then "Tank", while "Mk 4" gives itself and then "4".
    std::size_t second = word.find_first_of(" -", first + 1);
    forms.push_back(first < 3 ? word.substr(0, second) : word.substr(0, first));
    forms.push_back(word.substr(last + 1));
    return forms;
}

} // namespace

void DrawIconWord(DemoCanvasType& cell, int centreY, const std::string& word, DemoColourType colour)
{
    static const int sizes[] = {11, 10, 9};
    int limit = cell.width - 2 * WORD_MARGIN;
    // Sizes are the inner loop, so a longer form at 9 wins over a shorter one at 11.
    for (const std::string& form : WordForms(word))
        for (int size : sizes)
            if (DemoTextWidth(form.c_str(), size, 1) <= limit) {
                DrawDemoTextCentred(cell, cell.width / 2, centreY, form.c_str(), size, 1, colour);
                return;
            }
    // Cuts the first part when the word has parts, otherwise the word itself. The full stop is
    // measured along with the letters, and at least one letter stays even if it is still too wide.
    std::string cut = WordForms(word)[WordForms(word).size() > 1 ? 1 : 0];
    while (cut.size() > 1 && DemoTextWidth((cut + ".").c_str(), sizes[2], 1) > limit)
        cut.pop_back();
    DrawDemoTextCentred(cell, cell.width / 2, centreY, (cut + ".").c_str(), sizes[2], 1, colour);
}
