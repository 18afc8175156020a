// The small pictures of the sidebar's icons, drawn round a centre point
// at a scale (1 fills a 40-pixel cell with room for a word below).
#pragma once

#include "mkdata.h"

enum DemoShapeIcon : int {
    ICON_TANK,
    ICON_TRUCK,
    ICON_WALKER,
    ICON_HOVER,
    ICON_SHIP,
    ICON_SUBMARINE,
    ICON_PLANE,
    ICON_HELICOPTER,
    ICON_PERSON,
    ICON_FACTORY,
    ICON_TOWER,
};

struct DemoIconPenType {
    DemoCanvasType* canvas;
    double centreX, centreY, scale;
    DemoColourType ink, dark;
};

// The pen with another ink.
DemoIconPenType WithIconInk(const DemoIconPenType& pen, DemoColourType ink);
void DrawIconShape(const DemoIconPenType& pen, DemoShapeIcon shape);
// An arrow from one point to the other (pen units), the head at the second.
void DrawIconArrow(const DemoIconPenType& pen, double fromX, double fromY, double toX, double toY, double width);
// A bar of the width between two points, square at its ends.
void DrawIconBar(const DemoIconPenType& pen, double fromX, double fromY, double toX, double toY, double width);
void DrawIconRect(const DemoIconPenType& pen, double left, double top, double right, double bottom);
void DrawIconEllipse(const DemoIconPenType& pen, double x, double y, double radiusX, double radiusY);
void DrawIconPolygon(const DemoIconPenType& pen, const std::vector<DemoPlanePointType>& outline);

// A cell's frame: a dark border round the background, lighter along the
// top and left.
void DrawIconFrame(DemoCanvasType& cell, DemoColourType background);
// The word centred on the line, in the first of its forms (see WordForms)
// that fits the cell's width at one of a few small sizes; cut short with a
// full stop when none fits.
void DrawIconWord(DemoCanvasType& cell, int centreY, const std::string& word, DemoColourType colour);

// Cell n of the unit icon sheet and of the action icon sheet.
void DrawUnitIcon(DemoCanvasType& cell, int type);
void DrawActionIcon(DemoCanvasType& cell, int code);
