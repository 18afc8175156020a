// The front end's menu objects and their textures.
#include "demomodels.h"
#include "mkdata.h"
#include "texlibfiles.h"

#include <cstdlib>

// The drawing functions below have this size built into their numbers, such as the centre 16, so a
// new size means redrawing them.
enum : int { MENU_TEXTURE_SIZE = 32 };

static u8 HumanEmblem(int x, int y)
{
    // A white bird's wings over blue.
    int dx = std::abs(x - 16), lift = y - 10;
    // The band is five texels high and its middle gains one y for every two columns from the
    // centre: rows 8 to 12 at x = 16, rows 14 to 18 at x = 29.
    return (lift >= dx / 2 - 2 && lift <= dx / 2 + 2 && dx < 14) ? DemoShade(RAMP_WHITE, 14) : DemoShade(RAMP_TEAM, 9);
}

static u8 QornEmblem(int x, int y)
{
    // A red eye on dark steel.
    int dx = x - 16, dy = y - 16, ring = dx * dx + 4 * dy * dy;
    // The factor 4 makes both ellipses twice as wide as high: the bright one reaches 5 columns and
    // 2 rows from the centre, the dim one 12 and 6.
    return ring < 30 ? DemoShade(RAMP_RED, 14) : ring < 160 ? DemoShade(RAMP_RED, 6) : DemoShade(RAMP_STEEL, 4);
}

static u8 Checker(int x, int y)
{
    return (x / 8 + y / 8) % 2 ? DemoShade(RAMP_WHITE, 13) : DemoShade(RAMP_GREY, 5);
}

static u8 Screen(int x, int y)
{
    // Rows 2, 7, 12 and so on get a line of varying length: (y * 7) % 20 is 14 at y = 2, so x runs
    // from 4 to 21, but 9 at y = 7, where it ends at 16.
    bool line = y % 5 == 2 && x > 3 && x < 8 + (y * 7) % 20;
    return line ? DemoShade(RAMP_GREEN, 14) : DemoShade(RAMP_GREEN, 2);
}

static u8 Casing(int x, int y)
{
    return DemoShade(RAMP_CONCRETE, (x + y) % 11 == 0 ? 10 : 12);
}

static u8 Disk(int x, int y)
{
    if (x >= 9 && x < 23 && y < 12)
        return DemoShade(RAMP_STEEL, x >= 17 && x < 20 && y > 2 && y < 10 ? 4 : 12);
    if (x >= 5 && x < 27 && y >= 17 && y < 30)
        return DemoShade(RAMP_WHITE, y % 4 == 0 ? 9 : 14);
    return DemoShade(RAMP_GREY, 3);
}

static const struct {
    const char* name;
    u8 (*texel)(int x, int y);
} menuTextures[] = {{"human", HumanEmblem}, {"qorn", QornEmblem}, {"square", Checker},
                    {"screen", Screen},     {"casing", Casing},   {"disk", Disk}};

static DemoPartType MenuPart(DemoShapeKind shape, i32 x, i32 y, i32 z, i32 sx, i32 sy, i32 sz, const char* texture)
{
    return {shape, x, y, z, sx, sy, sz, texture, 200, 200, 200};
}

static std::vector<DemoModelType> MenuModels()
{
    // The computer's z and sz values chain, 80 - 80 = -20 + 20 and -20 - 20 = -45 + 5, so a change
    // to one part's height has to be carried into its neighbours.
    return {
        MakeDemoModel("humanico", {MenuPart(DEMO_SHAPE_BOX, 0, 0, 0, 100, 12, 120, "human"),
                                   MenuPart(DEMO_SHAPE_SPIRE, 0, 0, 150, 100, 12, 30, "human")}),
        MakeDemoModel("qornp", {MenuPart(DEMO_SHAPE_PRISM, 0, 0, 0, 110, 110, 14, "qorn"),
                                MenuPart(DEMO_SHAPE_SPIRE, 0, 0, 40, 40, 40, 26, "qorn")}),
        MakeDemoModel("square", {MenuPart(DEMO_SHAPE_BOX, 0, 0, 0, 100, 100, 5, "square")}),
        MakeDemoModel("computer", {MenuPart(DEMO_SHAPE_BOX, 0, 0, 80, 110, 90, 80, "casing"),
                                   MenuPart(DEMO_SHAPE_BOX, 0, -92, 85, 90, 3, 65, "screen"),
                                   MenuPart(DEMO_SHAPE_PRISM, 0, 0, -20, 25, 25, 20, "casing"),
                                   MenuPart(DEMO_SHAPE_BOX, 0, 0, -45, 80, 60, 5, "casing")}),
        MakeDemoModel("floppy", {MenuPart(DEMO_SHAPE_BOX, 0, 0, 0, 90, 90, 4, "disk"),
                                 MenuPart(DEMO_SHAPE_BOX, 0, 60, 5, 28, 30, 2, "none")}),
    };
}

int WriteDemoMenuObjects(const std::string& root)
{
    DemoTextureLibType library = {8, {DemoObjectPalette(RAMP_TEAM)}, {}};
    for (const auto& texture : menuTextures)
        library.textures.push_back({std::string(texture.name) + ".bmp",
                                    0,
                                    {{MENU_TEXTURE_SIZE, MENU_TEXTURE_SIZE,
                                      DemoPicture(MENU_TEXTURE_SIZE, MENU_TEXTURE_SIZE, texture.texel)}}});
    std::vector<u8> file = MakeTextureLib(library);
    // A failure here ends the work before the models are built, so menu.obl is not written.
    if (!WriteDemoFile(root, "qdata/menu.tex", file.data(), file.size()))
        return 0;
    file = MakeObl(MenuModels());
    return WriteDemoFile(root, "qdata/menu.obl", file.data(), file.size());
}
