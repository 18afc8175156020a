// The action icons: a picture for each order, a word for each hack.
#include "iconpictures.h"

#include <cmath>

namespace {

enum : int { ACTION_CELLS = 42, WORD_CENTRE_Y = 33, DOLLAR_HEIGHT = 22 };
// A picture reaching 18 units from its centre spans y 2.8 to 27.2 at the worded scale, which keeps
// it above the word centred on y 33.
const double PICTURE_SCALE = 0.8, WORDED_SCALE = 0.68, WORDED_CENTRE_Y = 15;

const DemoColourType orderBackground = {46, 54, 68}, hackBackground = {12, 42, 18};
const DemoColourType white = {240, 240, 240}, green = {90, 220, 90}, red = {220, 50, 40}, yellow = {250, 210, 60},
                     steel = {200, 204, 214}, gold = {240, 190, 50}, hackInk = {130, 255, 150};

// A small round badge at the top right with a plus.
void PlusBadge(const DemoIconPenType& pen)
{
    DrawIconEllipse(WithIconInk(pen, {40, 150, 50}), 13, -12, 6.5, 6.5);
    DrawIconRect(WithIconInk(pen, white), 9, -13, 17, -11);
    DrawIconRect(WithIconInk(pen, white), 12, -16, 14, -8);
}

void Move(const DemoIconPenType& pen)
{
    DrawIconArrow(WithIconInk(pen, green), -14, 12, 14, -12, 6);
}

void MoveSlowly(const DemoIconPenType& pen)
{
    DrawIconArrow(WithIconInk(pen, green), -14, 0, 14, 0, 5);
}

void Stop(const DemoIconPenType& pen)
{
    std::vector<DemoPlanePointType> octagon;
    for (int i = 0; i < 8; i++) {
        // The extra 22.5 degrees turn the octagon so that it has flat sides at the top, bottom,
        // left and right, 16.6 units from the centre.
        double angle = (i * 45 + 22.5) * M_PI / 180;
        octagon.push_back({18 * std::cos(angle), 18 * std::sin(angle)});
    }
    DrawIconPolygon(WithIconInk(pen, red), octagon);
    DemoIconPenType hand = WithIconInk(pen, white);
    DrawIconRect(hand, -6, -2, 6, 9);
    DrawIconEllipse(hand, 0, 9, 6, 4);
    for (int finger = 0; finger < 4; finger++) {
        // Fingers stand at x -5, -1.6, 1.8 and 5.2, the outer two shorter. They are 2.6 wide at a
        // spacing of 3.4, so 0.8 of red shows between them, and they run down to y 0 to join the
        // palm.
        double x = -5 + finger * 3.4, top = finger == 0 || finger == 3 ? -8 : -11;
        DrawIconRect(hand, x - 1.3, top, x + 1.3, 0);
        DrawIconEllipse(hand, x, top, 1.3, 1.3);
    }
    DrawIconBar(hand, 5, 6, 10, -1, 2.8);
}

void Attack(const DemoIconPenType& pen)
{
    DemoIconPenType ink = WithIconInk(pen, red);
    DrawIconEllipse(ink, 0, 0, 13, 13);
    // Painting the middle in the background colour turns the disc into a ring 3 units wide. The
    // hairs come afterwards, or this would wipe out their inner ends.
    DrawIconEllipse(WithIconInk(pen, pen.dark), 0, 0, 10, 10);
    DrawIconRect(ink, -1.3, -17, 1.3, -5);
    DrawIconRect(ink, -1.3, 5, 1.3, 17);
    DrawIconRect(ink, -17, -1.3, -5, 1.3);
    DrawIconRect(ink, 5, -1.3, 17, 1.3);
    DrawIconEllipse(ink, 0, 0, 2, 2);
}

void Shape(const DemoIconPenType& pen, DemoShapeIcon shape, double scale)
{
    // The pen is copied, so the caller's scale survives for what it draws next. The factors
    // multiply: 0.9 on an unworded icon gives 0.9 * 0.8 = 0.72.
    DemoIconPenType small = pen;
    small.scale *= scale;
    DrawIconShape(small, shape);
}

void BuildVehicles(const DemoIconPenType& pen)
{
    Shape(pen, ICON_TANK, 0.9);
    PlusBadge(pen);
}

void TrainTroops(const DemoIconPenType& pen)
{
    Shape(pen, ICON_PERSON, 0.9);
    PlusBadge(pen);
}

void BuildAircraft(const DemoIconPenType& pen)
{
    Shape(pen, ICON_PLANE, 0.9);
    PlusBadge(pen);
}

void BuildShips(const DemoIconPenType& pen)
{
    Shape(pen, ICON_SHIP, 0.9);
    PlusBadge(pen);
}

void Repair(const DemoIconPenType& pen)
{
    DemoIconPenType ink = WithIconInk(pen, steel);
    DrawIconBar(ink, -13, 13, 4, -4, 5);
    DrawIconEllipse(ink, 7, -7, 8, 8);
    // A bar in the background colour cuts the open jaw out of the round head, so it has to follow
    // the head.
    DrawIconBar(WithIconInk(pen, pen.dark), 7, -7, 16, -16, 5.5);
    DrawIconEllipse(WithIconInk(pen, pen.dark), -12, 12, 1.2, 1.2);
}

void Build(const DemoIconPenType& pen)
{
    Shape(pen, ICON_FACTORY, 0.9);
    PlusBadge(pen);
}

void Patrol(const DemoIconPenType& pen)
{
    DrawIconArrow(WithIconInk(pen, yellow), -14, -6, 14, -6, 4);
    DrawIconArrow(WithIconInk(pen, yellow), 14, 7, -14, 7, 4);
}

void Guard(const DemoIconPenType& pen)
{
    DrawIconPolygon(WithIconInk(pen, {70, 130, 230}), {{-12, -14}, {12, -14}, {12, 0}, {0, 16}, {-12, 0}});
    DrawIconPolygon(WithIconInk(pen, {150, 190, 250}), {{-8, -10}, {8, -10}, {8, -1}, {0, 10}, {-8, -1}});
    DrawIconRect(WithIconInk(pen, white), -1.5, -8, 1.5, 6);
    DrawIconRect(WithIconInk(pen, white), -6, -4, 6, -1);
}

void Occupy(const DemoIconPenType& pen)
{
    DemoIconPenType low = pen;
    // The centre is in canvas pixels while picture coordinates are in scaled units, hence the
    // factor: 4 units are 3.2 pixels at scale 0.8. The arrow below uses the unmoved pen.
    low.centreY += 4 * pen.scale;
    Shape(low, ICON_FACTORY, 0.75);
    DrawIconArrow(WithIconInk(pen, yellow), 0, -18, 0, 4, 5);
}

void Leave(const DemoIconPenType& pen)
{
    DemoIconPenType left = pen;
    left.centreX -= 6 * pen.scale;
    Shape(left, ICON_FACTORY, 0.7);
    DrawIconArrow(WithIconInk(pen, yellow), -6, 6, 18, 6, 5);
}

void Unload(const DemoIconPenType& pen)
{
    DrawIconRect(WithIconInk(pen, steel), -9, -16, 9, -2);
    // The inner rectangle ends at the same y as the outer one, which leaves the box open at the
    // bottom for the arrows.
    DrawIconRect(WithIconInk(pen, pen.dark), -6, -13, 6, -2);
    DrawIconArrow(WithIconInk(pen, yellow), -3, -6, -14, 14, 4);
    DrawIconArrow(WithIconInk(pen, yellow), 3, -6, 14, 14, 4);
}

// Also the base of the mine clearing icon. Four bars through the centre, 45 degrees apart, make
// eight spikes; the body drawn over them has radius 9 and leaves 3 units of each showing.
void Mine(const DemoIconPenType& pen)
{
    DemoIconPenType ink = WithIconInk(pen, {150, 150, 150});
    for (int spike = 0; spike < 4; spike++) {
        double angle = spike * M_PI / 4;
        DrawIconBar(ink, -12 * std::cos(angle), 2 - 12 * std::sin(angle), 12 * std::cos(angle),
                    2 + 12 * std::sin(angle), 2);
    }
    DrawIconEllipse(WithIconInk(pen, {90, 90, 95}), 0, 2, 9, 9);
    DrawIconEllipse(WithIconInk(pen, red), 0, 2, 2.5, 2.5);
}

void LayMines(const DemoIconPenType& pen)
{
    Mine(pen);
    PlusBadge(pen);
}

void PlantExplosives(const DemoIconPenType& pen)
{
    for (int stick = -1; stick <= 1; stick++) {
        // The sticks are centred on x -6, 0 and 6 and are 5.2 wide, so a gap of 0.8 keeps them
        // apart.
        DrawIconRect(WithIconInk(pen, red), stick * 6 - 2.6, -6, stick * 6 + 2.6, 14);
        DrawIconRect(WithIconInk(pen, {120, 20, 20}), stick * 6 - 2.6, 2, stick * 6 + 2.6, 4);
    }
    DrawIconBar(WithIconInk(pen, steel), 0, -6, 6, -14, 1.4);
    DrawIconEllipse(WithIconInk(pen, yellow), 7, -15, 3, 3);
}

void PickUp(const DemoIconPenType& pen)
{
    DemoIconPenType low = pen;
    low.centreY += 6 * pen.scale;
    Shape(low, ICON_PERSON, 0.7);
    DrawIconArrow(WithIconInk(pen, yellow), 12, 10, 12, -16, 4);
    DrawIconArrow(WithIconInk(pen, yellow), -12, 10, -12, -16, 4);
}

void ReturnToBase(const DemoIconPenType& pen)
{
    DemoIconPenType left = pen;
    left.centreX -= 7 * pen.scale;
    Shape(left, ICON_FACTORY, 0.7);
    DrawIconArrow(WithIconInk(pen, yellow), 18, 12, 2, 12, 5);
}

void Decoy(const DemoIconPenType& pen)
{
    // Shape keeps the ink it is given, so this is the vehicle picture in dull grey instead of
    // white, without the badge.
    Shape(WithIconInk(pen, {120, 130, 150}), ICON_TANK, 0.9);
}

void Capture(const DemoIconPenType& pen)
{
    DrawIconRect(WithIconInk(pen, steel), -10, -16, -7.5, 16);
    DrawIconPolygon(WithIconInk(pen, {60, 200, 90}), {{-7.5, -16}, {14, -10}, {-7.5, -3}});
}

void Sell(const DemoIconPenType& pen)
{
    DrawIconEllipse(WithIconInk(pen, gold), 0, 0, 15, 15);
    DrawIconEllipse(WithIconInk(pen, {200, 150, 30}), 0, 0, 12, 12);
    // Text bypasses the pen: the height stays DOLLAR_HEIGHT whatever the scale, while the coin
    // shrinks with it. Giving this icon a word would change the coin but not the sign.
    DrawDemoTextCentred(*pen.canvas, (int)pen.centreX, (int)pen.centreY, "$", DOLLAR_HEIGHT, 1, {110, 70, 0});
}

void Cancel(const DemoIconPenType& pen)
{
    DrawIconBar(WithIconInk(pen, red), -12, -12, 12, 12, 6);
    DrawIconBar(WithIconInk(pen, red), 12, -12, -12, 12, 6);
}

void ClearMines(const DemoIconPenType& pen)
{
    Mine(pen);
    // The bar's middle is (0,2), the centre of the mine, not that of the cell.
    DrawIconBar(WithIconInk(pen, red), -14, -12, 14, 16, 4);
}

void AdvancedBuildings(const DemoIconPenType& pen)
{
    Shape(pen, ICON_TOWER, 0.9);
    PlusBadge(pen);
}

// Gives unused cells a plain frame. They need this function and not a null pointer, because a null
// draw sends the cell to DrawHack, which expects a word.
void Nothing(const DemoIconPenType&)
{
}

// A null draw marks a hack, which must have a word. With a picture the word is optional, and
// having one makes the picture smaller and higher.
struct ActionPictureType {
    void (*draw)(const DemoIconPenType& pen);
    const char* word; // below the picture, or the whole icon for a hack
    int rising;       // a hack that raises (1) or lowers (-1) a value
};

// By cell: the orders, the hacks by hack number from cell 19 (a decoy
// shares cell 20 with the second hack), then capture, sell, cancel, clear
// mines and the advanced buildings.
const ActionPictureType actionPictures[ACTION_CELLS] = {
    {Move, nullptr, 0},          {MoveSlowly, "Slow", 0},       {Stop, nullptr, 0},
    {Attack, nullptr, 0},        {BuildVehicles, nullptr, 0},   {TrainTroops, nullptr, 0},
    {BuildAircraft, nullptr, 0}, {BuildShips, nullptr, 0},      {Repair, nullptr, 0},
    {Build, nullptr, 0},         {Patrol, nullptr, 0},          {Guard, nullptr, 0},
    {Occupy, nullptr, 0},        {Leave, nullptr, 0},           {Unload, nullptr, 0},
    {LayMines, nullptr, 0},      {PlantExplosives, nullptr, 0}, {PickUp, nullptr, 0},
    {ReturnToBase, "Base", 0},   {nullptr, "Funds", 0},         {Decoy, "Decoy", 0},
    {nullptr, "Jam", 0},         {nullptr, "Intel", 0},         {nullptr, "Research", 0},
    {nullptr, "Info", 0},        {nullptr, "Tech", 0},          {nullptr, "Sabotage", 0},
    {nullptr, "Virus", 0},       {nullptr, "Armour", 1},        {nullptr, "Speed", 1},
    {nullptr, "Fire", 1},        {nullptr, "Armour", -1},       {nullptr, "Speed", -1},
    {nullptr, "Fire", -1},       {Capture, nullptr, 0},         {Sell, nullptr, 0},
    {Cancel, nullptr, 0},        {Nothing, nullptr, 0},         {Nothing, nullptr, 0},
    {Nothing, nullptr, 0},       {ClearMines, nullptr, 0},      {AdvancedBuildings, "Adv.", 0},
};

void DrawHack(DemoCanvasType& cell, const ActionPictureType& hack)
{
    DrawIconFrame(cell, hackBackground);
    if (!hack.rising) {
        DrawIconWord(cell, cell.height / 2, hack.word, hackInk);
        return;
    }
    DrawIconWord(cell, 12, hack.word, hackInk);
    // The sign of rising flips the arrow about y 27: for 1 it runs from 35 up to 19 in green, for
    // -1 from 19 down to 35 in red.
    DemoIconPenType pen = {&cell, cell.width / 2.0, 27, 1.0, hack.rising > 0 ? green : red, hackBackground};
    DrawIconArrow(pen, 0, 8 * hack.rising, 0, -8 * hack.rising, 5);
}

} // namespace

// Looks up the cell's entry, then either hands it to DrawHack or paints the order frame, the
// picture and any word in that order. The code indexes the table directly, so it must lie between
// 0 and ACTION_CELLS - 1, which is 41.
void DrawActionIcon(DemoCanvasType& cell, int code)
{
    const ActionPictureType& picture = actionPictures[code];
    if (!picture.draw) {
        DrawHack(cell, picture);
        return;
    }
    DrawIconFrame(cell, orderBackground);
    bool worded = picture.word != nullptr;
    DemoIconPenType pen = {
        &cell, cell.width / 2.0, worded ? WORDED_CENTRE_Y : cell.height / 2.0, worded ? WORDED_SCALE : PICTURE_SCALE,
        white, orderBackground};
    picture.draw(pen);
    if (worded)
        DrawIconWord(cell, WORD_CENTRE_Y, picture.word, white);
}
