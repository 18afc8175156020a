/*
 * Builds two briefing scripts from tables of statements and writes them below the root with the
 * sounds, pictures and movie made for them. DemoBriefings finds each script's demo map and hands
 * it to a table function, which takes the map positions from the map's bases and mark.
 * WriteDemoBriefings turns each table into text, writes it, and then writes the media, the icon
 * picture and the border picture. The pictures come from colour functions that give one pixel at a
 * time. The first write that fails ends the run with 0.
 */
#include "briscripts.h"

#include "mkdata.h"
#include "moviefiles.h"
#include "soundfiles.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>

// The layout comes from the keywords alone: {"icon", "blue1"} followed by {"name", "HomeBase"}
// gives an empty line, "icon blue1" and then "name HomeBase" indented by four spaces. The comment
// must be a single line, since only its start is marked as a comment.
std::string FormatBriScript(const std::string& comment, const BriScriptType& statements)
{
    std::string text = "// " + comment + "\r\n";
    for (const BriStatementType& statement : statements) {
        // The match is exact, so the keywords must be in lower case in the tables to open a block;
        // the case of the values does not matter here.
        bool opens = statement.keyword == "effect" || statement.keyword == "icon";
        text += (opens ? "\r\n" : "    ") + statement.keyword;
        // Statements such as "hidelabel" and "hidden" have no values and are written as the bare
        // keyword, without a trailing space.
        if (!statement.values.empty())
            text += " " + statement.values;
        text += "\r\n";
    }
    return text;
}

// Returns a pointer into demoMaps itself, not a copy, or null when no map has exactly this file
// name.
static const DemoMapType* FindDemoMap(const char* file)
{
    for (int i = 0; i < demoMapCount; i++)
        if (std::strcmp(demoMaps[i].file, file) == 0)
            return &demoMaps[i];
    return nullptr;
}

// A vertex of the map as world coordinates.
static std::string WorldPoint(i32 vx, i32 vy)
{
    // One vertex step is 1024 world units, so vertex (3, 5) becomes "3072 5120".
    return std::to_string(vx * 1024) + " " + std::to_string(vy * 1024);
}

// The tables use base 0 for the side being briefed and base 1 for its enemy.
static std::string BasePoint(const DemoMapType& map, int base)
{
    return WorldPoint(map.bases[base].x, map.bases[base].y);
}

// Along the way from the player's base to the mark, a quarter of it at a time.
static std::string Waypoint(const DemoMapType& map, int quarter)
{
    // Each step is a third of the way: from x 10 to a mark at x 40, steps 1, 2 and 3 give 20, 30
    // and 40, so step 3 lands on the mark. Multiplying before dividing keeps the last step exact.
    // WorldPoint takes whole vertices, so a fraction is dropped.
    const DemoBaseType& home = map.bases[0];
    return WorldPoint(home.x + (map.markX - home.x) * quarter / 3, home.y + (map.markY - home.y) * quarter / 3);
}

// The human side's first briefing: the map with the bases, the way to the
// enemy, pictures, a tinted and a magnified area, a movie and the map's moves.
static BriScriptType HumanBriefing(const DemoMapType& map)
{
    // A statement belongs to the nearest "effect" or "icon" above it, so the order is part of the
    // meaning. Icons come before the effects that refer to them by name, and both spellings must
    // agree. Start times never go down, and the later ones are fitted to each other: the video
    // starts at 11 for 2, the display is unlocked at 13, the map is hidden at 14 and the briefing
    // finishes at 15. Moving one effect may mean moving those after it.
    return {
        {"effect", "ShowMap"},
        {"start", "0"},
        {"ontransition", "fade 4"},
        {"effect", "lockdisplay"},
        {"icon", "blue1"},
        {"name", "HomeBase"},
        {"position", BasePoint(map, 0)},
        {"label", "\"Home base\""},
        {"icon", "blue2"},
        {"name", "Waypoint1"},
        {"position", Waypoint(map, 1)},
        {"label", "\"Waypoint\""},
        {"hidelabel", ""},
        {"icon", "blue2"},
        {"name", "Waypoint2"},
        {"position", Waypoint(map, 2)},
        {"label", "\"Waypoint\""},
        {"hidelabel", ""},
        {"icon", "blue3"},
        {"name", "Crossing"},
        {"position", Waypoint(map, 3)},
        {"label", "\"Crossing\""},
        {"icon", "RED1"},
        {"name", "EnemyHQ"},
        {"position", BasePoint(map, 1)},
        {"label", "\"QORN headquarters\""},
        {"hidden", ""},
        {"effect", "showicon"},
        {"name", "HomeBase"},
        {"start", "1"},
        {"effect", "caption"},
        {"start", "1"},
        {"duration", "4"},
        {"ontransition", "fade 6"},
        {"effect", "showicon"},
        {"name", "Waypoint1"},
        {"start", "1.5"},
        {"effect", "showicon"},
        {"name", "Waypoint2"},
        {"start", "2"},
        {"effect", "showicon"},
        {"name", "Crossing"},
        {"start", "2.5"},
        {"effect", "showicon"},
        {"name", "EnemyHQ"},
        {"start", "3"},
        {"effect", "flashicon"},
        {"name", "EnemyHQ"},
        {"start", "3"},
        {"duration", "2"},
        {"colour", "255 40 40"},
        {"effect", "zoommap"},
        {"start", "4"},
        {"duration", "2"},
        {"coverage", "24"},
        {"position", BasePoint(map, 1)},
        {"effect", "scrollmap"},
        {"start", "4"},
        {"duration", "2"},
        {"position", BasePoint(map, 1)},
        {"effect", "image"},
        {"filename", "hbrief1.bmp"},
        {"position", "420 40"},
        {"dimension", "160 120"},
        {"border", "testbord"},
        {"colourkey", "255 0 255"},
        {"start", "5"},
        {"duration", "3"},
        {"layer", "2"},
        {"ontransition", "slideleft"},
        {"offtransition", "disolve 8"},
        {"soundfx", "brfclick.wav"},
        {"effect", "text"},
        {"position", "420 180"},
        {"dimension", "176 64"},
        {"text", "\"TARVO COMMAND\\\" \"Destroy the QORN headquarters.\""},
        {"start", "6"},
        {"duration", "3"},
        {"layer", "3"},
        {"ontransition", "slidetop"},
        {"offtransition", "hshutter 2"},
        {"effect", "caption"},
        {"start", "6"},
        {"effect", "tintarea"},
        {"position", "230 150"},
        {"dimension", "60 60"},
        {"colour", "200 0 0"},
        {"startcamera", "0 0 1"},
        {"start", "7"},
        {"duration", "2"},
        {"ontransition", "fade 32"},
        {"offtransition", "fade 32"},
        {"loopsoundfx", "qloop.wav"},
        {"effect", "magnifyarea"},
        {"filename", "hbrief1.bmp"},
        {"position", "200 40"},
        {"dimension", "160 120"},
        {"startcamera", "60 250 0"},
        {"start", "8"},
        {"duration", "1"},
        {"effect", "hidelabel"},
        {"name", "HomeBase"},
        {"start", "9"},
        {"effect", "showlabel"},
        {"name", "Waypoint2"},
        {"start", "9"},
        {"effect", "hideicon"},
        {"name", "Waypoint1"},
        {"start", "10"},
        {"effect", "playsound"},
        {"filename", "maps\\brfsound.wav"},
        {"start", "10"},
        {"effect", "video"},
        {"filename", "hbrief.smk"},
        {"position", "420 40"},
        {"dimension", "160 240"},
        {"start", "11"},
        {"duration", "2"},
        {"ontransition", "instant"},
        {"offtransition", "vshutter 4"},
        {"effect", "unlockdisplay"},
        {"start", "13"},
        {"effect", "caption"},
        {"start", "13"},
        {"effect", "hidemap"},
        {"start", "14"},
        {"effect", "finish"},
        {"start", "15"},
    };
}

// The machine side's first briefing: a background, the map with the bases,
// a flight over the level with units made and moved, and the map's moves.
static BriScriptType MachineBriefing(const DemoMapType& map)
{
    // The unit's life lies inside the level view, which runs from 4 to 10: Scout is made at 5,
    // moves from 6 to 9 and is deleted at 9.5. Its three effects are joined only by that name. The
    // map's zoom and scroll start together when the view ends and share the duration and target,
    // so both finish at 12, when the last caption starts.
    return {
        {"effect", "background"},
        {"filename", "qback.bmp"},
        {"layer", "-1"},
        {"ontransition", "greenblock"},
        {"effect", "fixbackground"},
        {"start", "0.5"},
        {"effect", "showmap"},
        {"start", "1"},
        {"ontransition", "slidebottom"},
        {"icon", "red1"},
        {"name", "HomeBase"},
        {"position", BasePoint(map, 0)},
        {"label", "\"Home\""},
        {"icon", "blue1"},
        {"name", "EnemyHQ"},
        {"position", BasePoint(map, 1)},
        {"label", "\"Target\""},
        {"effect", "showicon"},
        {"name", "HomeBase"},
        {"start", "2"},
        {"effect", "showicon"},
        {"name", "EnemyHQ"},
        {"start", "2"},
        {"effect", "caption"},
        {"start", "2"},
        {"ontransition", "slideright"},
        {"effect", "playsound"},
        {"filename", "maps\\brfsound.wav"},
        {"start", "3"},
        {"effect", "levelview"},
        {"position", "20 20"},
        {"dimension", "320 240"},
        {"start", "4"},
        {"duration", "6"},
        {"startcamera", "16384.0 51200.0 6000.0"},
        {"startfocus", "30000.0 30000.0 0.0"},
        {"endcamera", "49152.0 20480.0 4000.0"},
        {"endfocus", "49152.0 14336.0 0.0"},
        {"startpause", "0.5"},
        {"endpause", "0.5"},
        {"flag", "1"},
        {"flag", "4"},
        {"loopsoundfx", "qloop.wav"},
        {"offtransition", "slideright"},
        {"effect", "createunit"},
        {"name", "Scout"},
        {"position", "30720 30720 0"},
        {"orientation", "0 0 90"},
        {"unittype", "49"},
        {"allegiance", "1"},
        {"start", "5"},
        {"effect", "moveunit"},
        {"name", "Scout"},
        {"position", "40960 20480 0"},
        {"start", "6"},
        {"duration", "3"},
        {"effect", "deleteunit"},
        {"name", "Scout"},
        {"start", "9.5"},
        {"effect", "zoommap"},
        {"coverage", "16"},
        {"position", BasePoint(map, 1)},
        {"start", "10"},
        {"duration", "2"},
        {"effect", "scrollmap"},
        {"position", BasePoint(map, 1)},
        {"start", "10"},
        {"duration", "2"},
        {"effect", "caption"},
        {"start", "12"},
        {"effect", "finish"},
        {"start", "14"},
    };
}

std::vector<DemoBriefingType> DemoBriefings()
{
    // Both names must be found, as the maps are used straight away to fill the tables. FindDemoMap
    // compares case, so these names are written as in demoMaps, while the script names below have
    // their own capitals.
    const DemoMapType* human = FindDemoMap("maps/human/hmiss01.krm.fla");
    const DemoMapType* machine = FindDemoMap("maps/qorn/qmiss01.krm.fla");
    return {
        {"maps/human/hMiss01.bri", human, HumanBriefing(*human)},
        {"maps/qorn/qMiss01.bri", machine, MachineBriefing(*machine)},
    };
}

// The seed shifts the red by 60, which sets the two pictures apart. At the sizes used here the
// sums fit in a byte: the taller picture has 140 rows, so green reaches 60 + 139 = 199. From row
// 196 on it would wrap to 0.
static DemoColourType BriefingPictureColour(int x, int y, int seed)
{
    return {(std::uint8_t)(40 + seed * 60 + x / 4), (std::uint8_t)(60 + y), (std::uint8_t)(120 + (x ^ y) % 100)};
}

static int WriteTone(const std::string& root, const std::string& relative, double hertz, double seconds)
{
    // The same format goes to the tone and to the file built round it, so the samples agree with
    // what the header says of them.
    HostWaveFormatType format = PcmFormat(11025, 1, 8);
    std::vector<u8> wav = BuildWavFile(format, MakeTone(format, hertz, seconds, 0.4));
    return WriteDemoFile(root, relative, wav.data(), wav.size());
}

// These names are the ones the scripts' tables refer to, so a file renamed here must be renamed
// there too. The chain stops at the first write that fails. The movie writer takes a full path
// rather than a root and a relative name, which is why the path is joined here.
static int WriteBriefingMedia(const std::string& root)
{
    DemoMovieType movie = {160, 120, 20, 15, 0};
    return WriteDemoBitmap24(root, "briefres/hbrief1.bmp", 160, 120, BriefingPictureColour, 0) &&
           WriteDemoBitmap24(root, "briefres/qback.bmp", 200, 140, BriefingPictureColour, 1) &&
           WriteTone(root, "briefres/brfsound.wav", 500, 0.5) && WriteTone(root, "briefres/brfclick.wav", 1200, 0.05) &&
           WriteTone(root, "briefres/qloop.wav", 180, 1.0) &&
           WriteMovieFile((std::filesystem::path(root) / "briefres" / "hbrief.smk").string(), movie);
}

// The same colour as the "colourkey" of the image in the human side's script.
static const DemoColourType magenta = {255, 0, 255};

// Ten cells of 32 x 32 in rows of four: a diamond in five blues, then five
// reds, each a little lighter; magenta round them and in the unused cells.
static DemoColourType IconCellColour(int x, int y, int)
{
    // The cell counts along the rows and cx, cy run from -16 to 15 about its middle. Pixel (48,
    // 80) is in cell 2 * 4 + 1 = 9 with cx and cy 0, the middle of the last red diamond.
    int cell = y / 32 * 4 + x / 32, cx = x % 32 - 16, cy = y % 32 - 16;
    // The picture has room for twelve cells, so the last two stay empty. The sum of the two
    // distances gives the diamond its slanted sides.
    if (cell >= 10 || std::abs(cx) + std::abs(cy) > 12)
        return magenta;
    // The remainder restarts the shades at the first red cell: 120 for cells 0 and 5, up to 240
    // for cells 4 and 9, which still fits in a byte.
    std::uint8_t shade = (std::uint8_t)(120 + cell % 5 * 30);
    return cell < 5 ? DemoColourType{40, 80, shade} : DemoColourType{shade, 40, 40};
}

// Eight cells of 8 x 8: four corners, then the four edges, a two-pixel
// frame line on the side of each cell that faces out, the rest magenta.
static DemoColourType BorderColour(int x, int y, int)
{
    int cell = x / 8, cx = x % 8, cy = y % 8;
    // The corners run clockwise from the top left, and the edges follow as top, right, bottom,
    // left. The table has a row for each cell of a picture 64 pixels wide; a wider one would need
    // more rows.
    static const int outward[8][4] = {{1, 0, 0, 1}, {1, 1, 0, 0}, {0, 1, 1, 0}, {0, 0, 1, 1},
                                      {1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    const int* sides = outward[cell]; // top, right, bottom, left
    // Rows or columns 0 and 1 make a line on the near side, 6 and 7 one on the far side. A corner
    // cell has two sides set, so its lines meet.
    bool line = (sides[0] && cy < 2) || (sides[1] && cx > 5) || (sides[2] && cy > 5) || (sides[3] && cx < 2);
    return line ? DemoColourType{230, 200, 90} : magenta;
}

int WriteDemoBriefings(const std::string& root)
{
    // The scripts are written first, each under a comment line with its map's title, and the media
    // only after both have succeeded.
    for (const DemoBriefingType& briefing : DemoBriefings()) {
        std::string text = FormatBriScript(std::string("Briefing of ") + briefing.map->title, briefing.statements);
        if (!WriteDemoFile(root, briefing.file, text.data(), text.size()))
            return 0;
    }
    return WriteBriefingMedia(root) && WriteDemoBitmap24(root, "data/bricons.bmp", 128, 96, IconCellColour, 0) &&
           WriteDemoBitmap24(root, "data/testbord.bmp", 64, 8, BorderColour, 0);
}
