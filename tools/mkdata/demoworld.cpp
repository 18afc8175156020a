/*
 * Builds a demo map from two families of wavy border curves and turns it into a mask, outlines and
 * country text. A pixel's country comes from counting the borders to its left and above it, while
 * the outlines sample the same curves at fixed steps. The country text works from the middles of
 * the unwaved cells, which the waves are too small to reach. WriteDemoWorld makes all three
 * results in memory before it writes the first one under the root.
 */
#include "demoworld.h"

#include "mkdata.h"

#include <cmath>
#include <cstring>

namespace {

const double cellWidth = (double)DEMO_WORLD_WIDTH / (double)DEMO_WORLD_COLUMNS;
const double cellHeight = (double)DEMO_WORLD_HEIGHT / (double)DEMO_WORLD_ROWS;

// Border j runs down the map at this x for row y (j from 1 to columns - 1).
double ColumnBorder(int j, double y)
{
    // The sine moves a border at most 6 pixels from its even spacing of about 50.7, so neighbours
    // stay over 38 apart and never cross. The counting in CellColumn depends on that.
    return j * cellWidth + 6.0 * std::sin(y / 23.0 + j * 1.7);
}

// Border i runs across the map at this y for column x.
double RowBorder(int i, double x)
{
    // A swing of at most 5 against a spacing of about 35.8 keeps the rows in order too.
    return i * cellHeight + 5.0 * std::sin(x / 31.0 + i * 2.3);
}

int CellColumn(double x, double y)
{
    int column = 0;
    // Each border at or left of x adds 1, and the sum is the column. At y = 0 the first two
    // borders lie near 56.6 and 99.8 and the third beyond 146, so x = 100 gives column 2.
    for (int j = 1; j < DEMO_WORLD_COLUMNS; j++)
        column += x >= ColumnBorder(j, y);
    return column;
}

int CellRow(double x, double y)
{
    int row = 0;
    for (int i = 1; i < DEMO_WORLD_ROWS; i++)
        row += y >= RowBorder(i, x);
    return row;
}

// The 13 starts and 11 ends make 143 pairs, enough for 141 countries. With shorter lists
// DemoCountryName could index past the ends.
const char* const nameStarts[] = {"Var", "Os",  "Kel", "Tor", "Mir",  "Dal", "Bre",
                                  "Sun", "Ash", "Lor", "Fen", "Quel", "Ro"};
const char* const nameEnds[] = {"esk", "ania", "mark", "via", "land", "ora", "istan", "ney", "ovia", "eth", "una"};
const char* const capitals[] = {"Port", "Fort", "Saint", "New", "Old", "High", "Lake"};

void PutU32(std::vector<u8>& out, u32 value)
{
    // The least significant byte goes first, whatever the byte order of the host.
    for (int i = 0; i < 4; i++)
        out.push_back((u8)(value >> 8 * i));
}

void PutF32(std::vector<u8>& out, float value)
{
    u32 bits;
    // Copying the bits avoids the aliasing rules that a pointer cast would break.
    std::memcpy(&bits, &value, sizeof bits);
    PutU32(out, bits);
}

DemoOutlineType Outline(u8 red, u8 green, u8 blue)
{
    DemoOutlineType outline;
    outline.red = red;
    outline.green = green;
    outline.blue = blue;
    return outline;
}

// Mask pixel x lies at u = x / 612 of the map's width, y at v = y / 468 of
// its height.
void AddPoint(DemoOutlineType& outline, double x, double y)
{
    outline.points.push_back((float)(x / 612.0 * GLOBE_FILE_RANGE));
    outline.points.push_back((float)(y / 468.0 * GLOBE_FILE_RANGE));
}

} // namespace

int DemoCountryAt(int x, int y)
{
    // The added 0.5 tests the centre of the pixel rather than its corner.
    int country = CellRow(x + 0.5, y + 0.5) * DEMO_WORLD_COLUMNS + CellColumn(x + 0.5, y + 0.5);
    // The grid has 144 cells, so numbers 141 to 143, the last three of the bottom row, are sea.
    return country < DEMO_COUNTRY_COUNT ? country : -1;
}

std::vector<u8> MakeDemoMaskPixels()
{
    std::vector<u8> pixels((std::size_t)DEMO_WORLD_WIDTH * DEMO_WORLD_HEIGHT);
    // The highest code is 140 + 1 = 141, so it fits in one byte.
    for (int y = 0; y < DEMO_WORLD_HEIGHT; y++)
        for (int x = 0; x < DEMO_WORLD_WIDTH; x++)
            pixels[(std::size_t)y * DEMO_WORLD_WIDTH + x] = (u8)(DemoCountryAt(x, y) + 1);
    return pixels;
}

std::string DemoCountryName(int country)
{
    const int starts = (int)(sizeof nameStarts / sizeof nameStarts[0]);
    // The start changes with each country and the end after every 13, so no pair repeats: country
    // 30 takes start 4 and end 2, "Mirmark".
    return std::string(nameStarts[country % starts]) + nameEnds[country / starts];
}

std::vector<DemoOutlineType> DemoWorldOutlines()
{
    std::vector<DemoOutlineType> outlines;
    for (int j = 1; j < DEMO_WORLD_COLUMNS; j++) {
        DemoOutlineType border = Outline(80, 220, 120);
        // 430 is a multiple of 5 and 608 of 8, so the last sample falls exactly on the far edge.
        // Another step could leave the borders short of it.
        for (int y = 0; y <= DEMO_WORLD_HEIGHT; y += 5)
            AddPoint(border, ColumnBorder(j, y), y);
        outlines.push_back(border);
    }
    for (int i = 1; i < DEMO_WORLD_ROWS; i++) {
        DemoOutlineType border = Outline(80, 220, 120);
        for (int x = 0; x <= DEMO_WORLD_WIDTH; x += 8)
            AddPoint(border, x, RowBorder(i, x));
        outlines.push_back(border);
    }
    DemoOutlineType coast = Outline(120, 200, 255);
    for (int x = 0; x <= DEMO_WORLD_WIDTH; x += 8)
        AddPoint(coast, x, 0);
    // Each further side starts one step past the corner just added, so no corner is doubled. The
    // last side ends at (0, 0), where the first began, which closes the loop.
    for (int y = 5; y <= DEMO_WORLD_HEIGHT; y += 5)
        AddPoint(coast, DEMO_WORLD_WIDTH, y);
    for (int x = DEMO_WORLD_WIDTH - 8; x >= 0; x -= 8)
        AddPoint(coast, x, DEMO_WORLD_HEIGHT);
    for (int y = DEMO_WORLD_HEIGHT - 5; y >= 0; y -= 5)
        AddPoint(coast, 0, y);
    outlines.push_back(coast);
    return outlines;
}

std::vector<u8> MakeGlobeFile(const std::vector<DemoOutlineType>& outlines)
{
    std::vector<u8> out;
    PutU32(out, (u32)outlines.size());
    for (const DemoOutlineType& outline : outlines) {
        // An outline takes 7 + 8 * n bytes for n points; a column border has 87 points and so 703
        // bytes.
        PutU32(out, (u32)(outline.points.size() / 2));
        out.push_back(outline.red);
        out.push_back(outline.green);
        out.push_back(outline.blue);
        for (std::size_t i = 0; i + 1 < outline.points.size(); i += 2) {
            PutF32(out, outline.points[i]);
            PutF32(out, outline.points[i + 1]);
        }
    }
    return out;
}

std::string MakeCountryFile()
{
    std::string out = "// The countries of the briefing globe, in game-text order.\r\n";
    for (int country = 0; country < DEMO_COUNTRY_COUNT; country++) {
        int column = country % DEMO_WORLD_COLUMNS, row = country / DEMO_WORLD_COLUMNS;
        // The cell's middle, cut to whole pixels: country 0 gets (25, 17) and so the position 5 5.
        int cx = (int)((column + 0.5) * cellWidth), cy = (int)((row + 0.5) * cellHeight);
        std::string name = DemoCountryName(country);
        out += "\r\nCountry \"" + name + "\"\r\n";
        out += "  position " + std::to_string(cx - 20) + " " + std::to_string(cy - 12) + " 40 24\r\n";
        // Even with the borders at full swing, points 8 pixels either side of the middle stay
        // inside the country's own cell.
        for (int dx : {-8, 0, 8})
            out += "  grid " + std::to_string(cx + dx) + " " + std::to_string(cy) + "\r\n";
        out += "  text \"" + name + ", a country of the demo world.\"\r\n";
        out += "  text \"Capital: " + std::string(capitals[country % 7]) + " " + name + "\"\r\n";
        if (country % 5 == 0)
            out += "  textpos 2 3 5 // shown lower\r\n  graphy 300\r\n";
    }
    return out;
}

int WriteDemoWorld(const std::string& root)
{
    std::vector<u8> palette(768);
    for (int i = 0; i < 256; i++) {
        // All three factors are odd, so modulo 256 no value repeats within a channel and every
        // code has its own colour. Code 0, the sea, is black.
        palette[3 * i] = (u8)(i * 53);
        palette[3 * i + 1] = (u8)(i * 97);
        palette[3 * i + 2] = (u8)(i * 29);
    }
    std::vector<u8> globe = MakeGlobeFile(DemoWorldOutlines());
    std::string countryFile = MakeCountryFile();
    std::vector<u8> mask = MakeBmp8(DEMO_WORLD_WIDTH, DEMO_WORLD_HEIGHT, MakeDemoMaskPixels(), palette);
    // The first failed write stops the rest; files already written stay.
    return WriteDemoFile(root, "data/globe.dat", globe.data(), globe.size()) &&
           WriteDemoFile(root, "data/countries2.dat", countryFile.data(), countryFile.size()) &&
           WriteDemoFile(root, "data/maskmap.bmp", mask.data(), mask.size());
}
