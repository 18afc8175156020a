// The full-screen panels' pictures and edge strips, and each demo map's
// minimap and map-panel pictures drawn from its tiles.
#include "demomaps.h"
#include "mkdata.h"

#include <string>
#include <vector>

constexpr int PANEL_WIDTH = 490;
constexpr int STRIP_WIDTH = 72;
constexpr int PANEL_HEIGHT = 480;
constexpr int MINIMAP_SIDE = 64;
constexpr int MAP_PICTURE_SIDE = 384;

static const DemoColourType keyColour = {255, 0, 255};

// Right and bottom are outside the box, so a box from 4 to 25 covers 21 columns.
static bool InBox(int x, int y, int left, int top, int right, int bottom)
{
    return x >= left && x < right && y >= top && y < bottom;
}

// A dark steel plate with a light rim and a sunken well per panel kind.
static DemoColourType PanelColour(int x, int y, int seed)
{
    // Left, top, right and bottom of each well, picked by the seed. The seed is used as an index
    // unchecked, so callers must pass 0, 1 or 2.
    static const int wells[3][4] = {{175, 80, 450, 370}, {13, 16, 397, 400}, {35, 28, 452, 200}};
    const int* well = wells[seed];
    if (x < 3 || y < 3 || x >= PANEL_WIDTH - 3 || y >= PANEL_HEIGHT - 3)
        return {150, 160, 170};
    if (InBox(x, y, well[0], well[1], well[2], well[3]))
        return {10, 14, 18};
    // The third panel has a second, slightly lighter well below its first.
    if (seed == 2 && InBox(x, y, 50, 214, 452, 470))
        return {16, 20, 26};
    // The shade climbs from 40 to 55 along the diagonal and starts again every 16 pixels, which
    // gives the plate its brushed look.
    u8 shade = (u8)(40 + ((x + y) & 15));
    return {shade, (u8)(shade + 6), (u8)(shade + 14)};
}

// The keyed edge strip: a riveted band with the close button.
static DemoColourType StripColour(int x, int y, int)
{
    // The button lies within the band's 30 columns, so it has to be tested first. The inner box is
    // two pixels smaller on each side, leaving a light frame around the red face.
    if (InBox(x, y, 4, 214, 25, 261))
        return InBox(x, y, 6, 216, 23, 259) ? DemoColourType{170, 40, 30} : DemoColourType{220, 220, 220};
    if (x < 30)
        return ((y / 12) & 1) ? DemoColourType{90, 100, 110} : DemoColourType{70, 80, 90};
    return keyColour;
}

// Tab pictures 65 x 65 and 89 x 65, chosen rows bright and others dim.
static DemoColourType TabColour(int x, int y, int)
{
    bool chosen = (y / 65) % 2 == 0;
    // Tabs are 65 wide in the top two rows and 89 in the lower two. The rim is drawn on the left
    // and top sides only.
    bool rim = x % (y < 130 ? 65 : 89) < 3 || y % 65 < 3;
    u8 base = chosen ? 180 : 90;
    return rim ? DemoColourType{230, 230, 230} : DemoColourType{base, (u8)(base / 2), 40};
}

static DemoColourType ArrowColour(int x, int y, int)
{
    // Below the arrows is a yellow frame whose keyed opening is 72 x 77 pixels.
    if (y >= 58)
        return InBox(x, y, 4, 62, 76, 139) ? keyColour : DemoColourType{200, 180, 60};
    int centre = x < 89 ? 44 : 133;
    int dx = x - centre < 0 ? centre - x : x - centre;
    // The left arrow widens downward and so points up; the right one narrows and points down. At
    // row 20 the left reach is 20, so dx up to 9 is filled, 19 pixels across.
    int reach = x < 89 ? y : 57 - y;
    return dx * 2 < reach ? DemoColourType{230, 200, 60} : keyColour;
}

// Button pictures 48 x 35: the lit column first, then the dark one.
static DemoColourType ButtonColour(int x, int y, int)
{
    bool lit = x < 96;
    bool rim = x % 48 < 2 || y % 35 < 2 || x % 48 >= 46 || y % 35 >= 33;
    // Lit buttons fade from 196 just inside the upper rim to 136 just inside the lower one; dark
    // ones are flat.
    u8 level = (u8)(lit ? 200 - (y % 35) * 2 : 70);
    return rim ? DemoColourType{20, 20, 20} : DemoColourType{(u8)(level / 3), level, (u8)(level / 2)};
}

// Stops at the first picture that fails and returns 0. The last argument matters to PanelColour
// alone, as the other painters ignore their seed.
static int WritePanelPictures(const std::string& root)
{
    return WriteDemoBitmap24(root, "qdata/paninfo1.bmp", PANEL_WIDTH, PANEL_HEIGHT, PanelColour, 0) &&
           WriteDemoBitmap24(root, "qdata/panmap1.bmp", PANEL_WIDTH, PANEL_HEIGHT, PanelColour, 1) &&
           WriteDemoBitmap24(root, "qdata/english/panmail1.bmp", PANEL_WIDTH, PANEL_HEIGHT, PanelColour, 2) &&
           WriteDemoBitmap24(root, "qdata/english/paninfo2.bmp", STRIP_WIDTH, PANEL_HEIGHT, StripColour, 0) &&
           WriteDemoBitmap24(root, "qdata/english/panmap2.bmp", STRIP_WIDTH, PANEL_HEIGHT, StripColour, 0) &&
           WriteDemoBitmap24(root, "qdata/english/panmail2.bmp", STRIP_WIDTH, PANEL_HEIGHT, StripColour, 0) &&
           WriteDemoBitmap24(root, "qdata/paninfo3.bmp", 4 * 65, 4 * 65, TabColour, 0) &&
           WriteDemoBitmap24(root, "qdata/paninfo4.bmp", 177, 143, ArrowColour, 0) &&
           WriteDemoBitmap24(root, "qdata/panfluf2.bmp", 4 * 48, 5 * 35, ButtonColour, 0);
}

// The map file's name with its extension, from the first point of the
// file part, replaced.
static std::string MapPictureName(const char* file, const char* extension)
{
    std::string name = file;
    std::size_t slash = name.rfind('/');
    // Searching from the last slash keeps dots in folder names out of it: "a.b/demo.map" with
    // ".bms" gives "a.b/demo.bms". Without a dot, substr takes the whole name and the extension is
    // just added.
    std::size_t dot = name.find('.', slash == std::string::npos ? 0 : slash);
    return name.substr(0, dot) + extension;
}

static DemoColourType TileColour(const DemoMapType& map, int tx, int ty)
{
    const DemoTileType& tile = demoTiles[DemoMapTileKind(map, tx, ty)];
    return {tile.red, tile.green, tile.blue};
}

static int WriteMinimapPicture(const std::string& root, const DemoMapType& map)
{
    std::vector<u8> rgb;
    // Each pixel takes the top left tile of its block, with no averaging. On a map 128 tiles wide
    // the step would be 2 and pixel (10, 5) would show tile (20, 10).
    int step = DEMO_MAP_SIZE / MINIMAP_SIDE;
    for (int y = 0; y < MINIMAP_SIDE; y++)
        for (int x = 0; x < MINIMAP_SIDE; x++) {
            DemoColourType colour = TileColour(map, x * step, y * step);
            rgb.insert(rgb.end(), {colour.red, colour.green, colour.blue});
        }
    std::vector<u8> file = MakeBmp24(MINIMAP_SIDE, MINIMAP_SIDE, rgb);
    return WriteDemoFile(root, MapPictureName(map.file, ".bms"), file.data(), file.size());
}

// Green keeps six bits and the others five: (230, 200, 40) becomes 0xE645.
static u16 Pack565(DemoColourType colour)
{
    return (u16)((colour.red & 0xF8) << 8 | (colour.green & 0xFC) << 3 | colour.blue >> 3);
}

// Each tile a cell of its colour, lit from the top left along its edges.
static int WriteMapPanelPicture(const std::string& root, const DemoMapType& map)
{
    // DEMO_MAP_SIZE has to divide 384 evenly, or x / cell would run past the last tile near the
    // right and bottom edges.
    int cell = MAP_PICTURE_SIDE / DEMO_MAP_SIZE;
    std::vector<u16> pixels((std::size_t)MAP_PICTURE_SIDE * MAP_PICTURE_SIDE);
    for (int y = 0; y < MAP_PICTURE_SIDE; y++)
        for (int x = 0; x < MAP_PICTURE_SIDE; x++) {
            DemoColourType colour = TileColour(map, x / cell, y / cell);
            // The first row and column of each cell are darkened to seven eighths, 200 to 175, so
            // neighbouring tiles of one kind stay distinct.
            if (x % cell == 0 || y % cell == 0)
                colour = {(u8)(colour.red * 7 / 8), (u8)(colour.green * 7 / 8), (u8)(colour.blue * 7 / 8)};
            pixels[(std::size_t)y * MAP_PICTURE_SIDE + x] = Pack565(colour);
        }
    std::vector<u8> file = MakeSb16(MAP_PICTURE_SIDE, MAP_PICTURE_SIDE, pixels);
    return WriteDemoFile(root, MapPictureName(map.file, ".sbh"), file.data(), file.size());
}

// Returns 0 at the first failure and leaves the remaining maps undone; files already written are
// not removed here.
int WriteDemoPanelPictures(const std::string& root)
{
    if (!WritePanelPictures(root))
        return 0;
    for (int i = 0; i < demoMapCount; i++)
        if (!WriteMinimapPicture(root, demoMaps[i]) || !WriteMapPanelPicture(root, demoMaps[i]))
            return 0;
    return 1;
}
