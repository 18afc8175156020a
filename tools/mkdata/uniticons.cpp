// The unit icons: each type's silhouette on its side's colour, with its
// name below.
#include "iconpictures.h"

#include "unitinfo/unitinfo.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {

enum : int { NAME_TEXT_OFFSET = 2, SHAPE_CENTRE_Y = 16, NAME_CENTRE_Y = 33 };
const double SHAPE_SCALE = 0.85;
// Armed ground vehicles lighter than this run on wheels.
enum : u16 { LIGHT_VEHICLE_HEALTH = 400 };

const DemoColourType sideColours[] = {{38, 62, 120}, {120, 40, 38}, {72, 74, 80}};
const DemoColourType ink = {232, 234, 242};

// The model name of each type, from the unit-type table's own naming; the
// table is left as it was.
const char* ModelNameOf(int type)
{
    static const char* names[UNIT_TYPE_COUNT];
    static bool named;
    // The names are gathered once, on the first call. SetUnitInfoNames works on the shared table,
    // so its rows are saved first and copied back afterwards. The type indexes the array unchecked
    // and must lie below UNIT_TYPE_COUNT.
    if (!named) {
        std::vector<UnitInfoType> kept(std::begin(unitInfo), std::end(unitInfo));
        SetUnitInfoNames();
        for (int row = 0; row < UNIT_TYPE_COUNT; row++)
            names[row] = unitInfo[row].modelName;
        std::copy(kept.begin(), kept.end(), unitInfo);
        named = true;
    }
    return names[type];
}

const UnitBalanceType* BalanceOf(const char* model)
{
    // A null model skips the loop and gives null, as does a name without a row.
    for (int i = 0; model && i < unitBalanceCount; i++)
        if (std::strcmp(unitBalance[i].model, model) == 0)
            return &unitBalance[i];
    return nullptr;
}

bool Is(const char* word, const char* expected)
{
    return std::strcmp(word, expected) == 0;
}

bool Armed(const UnitBalanceType& b)
{
    return b.groundFirepower + b.airFirepower + b.seaFirepower > 0;
}

DemoShapeIcon ShapeOf(const UnitBalanceType* b)
{
    if (!b)
        return ICON_FACTORY;
    if (Is(b->category, "ground"))
        return std::strstr(b->model, "wkr")                        ? ICON_WALKER
               : Is(b->altitude, "hover")                          ? ICON_HOVER
               : Armed(*b) && b->maxHealth >= LIGHT_VEHICLE_HEALTH ? ICON_TANK
                                                                   : ICON_TRUCK;
    if (Is(b->category, "sea"))
        return std::strstr(b->flags, "stealthy") ? ICON_SUBMARINE : ICON_SHIP;
    if (Is(b->category, "air"))
        return std::strstr(b->model, "hel") || Is(b->model, "gunshp") || Is(b->model, "ansubh") ? ICON_HELICOPTER
                                                                                                : ICON_PLANE;
    if (Is(b->category, "troop"))
        return ICON_PERSON;
    // "guatwr" has no firepower, so only its name makes it a tower.
    return Armed(*b) || std::strstr(b->model, "twr") ? ICON_TOWER : ICON_FACTORY;
}

int SideOf(int type)
{
    // The two named types are tested apart from the ranges; UTYPE_HUMDEL gets side 0 before the
    // second range can claim it.
    return type <= UTYPE_NOTHING || type == UTYPE_HUMDEL ? 0 : type <= UTYPE_CRMISI || type == UTYPE_QORNDEL ? 1 : 2;
}

} // namespace

void DrawUnitIcon(DemoCanvasType& cell, int type)
{
    DemoColourType background = sideColours[SideOf(type)];
    DrawIconFrame(cell, background);
    const char* model = ModelNameOf(type);
    // A type without a model name keeps just the coloured frame, whereas a model without a balance
    // row still gets the factory shape.
    if (!model)
        return;
    DemoIconPenType pen = {&cell, cell.width / 2.0, SHAPE_CENTRE_Y, SHAPE_SCALE, ink, background};
    DrawIconShape(pen, ShapeOf(BalanceOf(model)));
    DrawIconWord(cell, NAME_CENTRE_Y, DemoGameTextOf(type + NAME_TEXT_OFFSET), ink);
}
