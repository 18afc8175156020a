// The demo data root: each writer adds the files of one data format.
#pragma once

#include "platform/types.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct DemoWriterType {
    const char* name;
    int (*write)(const std::string& root);
};
// Every writer of the demo root, in the order kestrune-mkdata runs them.
extern const DemoWriterType demoWriters[];
extern const int demoWriterCount;

// Creates a folder below the root (and its parents); 1 on success.
int MakeDemoFolder(const std::string& root, const std::string& relative);
// Writes a whole file below the root; 1 on success.
int WriteDemoFile(const std::string& root, const std::string& relative, const void* data, std::size_t size);

int WriteDemoFolders(const std::string& root);

// The packed ".fla" form of data, and the bare LZSS stream it holds.
std::vector<u8> PackFla(const std::vector<u8>& data);
std::vector<u8> PackLzss(const u8* data, std::size_t size);

// Pictures from their pixels, top row first: red, green, blue for 24 bits,
// colour indices with a palette of 256 red, green, blue entries for 8
// bits, 5:6:5 pixels for a 16-bit SB picture.
std::vector<u8> MakeBmp24(i32 width, i32 height, const std::vector<u8>& rgb, bool topDown = false);
std::vector<u8> MakeBmp8(i32 width, i32 height, const std::vector<u8>& indices, const std::vector<u8>& palette,
                         bool topDown = false);
std::vector<u8> MakeSb8(i32 width, i32 height, const std::vector<u8>& indices, const std::vector<u8>& palette);
std::vector<u8> MakeSb16(i32 width, i32 height, const std::vector<u16>& pixels);

// A proportional font (".pfo") of glyphs in character-set order, each
// width x height 5:6:5 pixels.
struct DemoGlyphType {
    u32 width;
    std::vector<u16> pixels;
};
std::vector<u8> MakePFont(u32 height, u16 mask, const std::vector<DemoGlyphType>& glyphs);

// The fixed-cell font pictures and the proportional fonts of the front end
// and the interface.
int WriteDemoFonts(const std::string& root);

// The LZ-compressed form of the Windows compression tool; lastLetter is
// the letter its name loses.
std::vector<u8> PackSzdd(const std::vector<u8>& data, char lastLetter);

// The ".enc" form: the bytes enciphered as the game deciphers them.
std::vector<u8> EncipherBytes(std::vector<u8> bytes);
// Writes plain as the enciphered file relative + ".enc".
int WriteDemoEncFile(const std::string& root, const std::string& relative, const std::string& plain);

// A game-text file of the texts in number order; 0 when a text cannot be
// written in the file's grammar (an empty line, a control byte, a line
// starting ';' or "//").
int FormatGameText(const std::vector<std::string>& texts, std::string& out);
// A readable stand-in text made from a key name ("TEXTSTR_BUTTON_NEW" gives "Button New").
std::string PlaceholderText(const char* key);
// The demo root's text of the number: its worded text, else the stand-in.
std::string DemoGameTextOf(int number);
int WriteDemoGameText(const std::string& root);
// The demo root's worded texts by number; every other key gets its
// PlaceholderText.
struct DemoGameTextType {
    int number;
    const char* text;
};
extern const DemoGameTextType demoGameTexts[];
extern const int demoGameTextCount;
// The command words of the demo game text, for tests.
extern const char* const demoConsoleCommands;

struct DemoColourType {
    std::uint8_t red, green, blue;
};
// A 24-bit bitmap whose pixels come from the function; 1 on success.
int WriteDemoBitmap24(const std::string& root, const std::string& relative, int width, int height,
                      DemoColourType (*colourAt)(int x, int y, int seed), int seed);

// A picture drawn in memory: red, green, blue a pixel, top row first.
// Drawing clips to the canvas.
struct DemoCanvasType {
    int width, height;
    std::vector<u8> rgb;
};
struct DemoPlanePointType {
    double x, y;
};
DemoCanvasType PaintDemoCanvas(int width, int height, DemoColourType (*colourAt)(int x, int y, int seed), int seed);
// Writes the canvas as a 24-bit bitmap; 1 on success.
int WriteDemoCanvas(const std::string& root, const std::string& relative, const DemoCanvasType& canvas);
void PutDemoPixel(DemoCanvasType& canvas, int x, int y, DemoColourType colour);
void PasteDemoCanvas(DemoCanvasType& onto, const DemoCanvasType& piece, int left, int top);
// Right and bottom are exclusive.
void FillDemoRect(DemoCanvasType& canvas, int left, int top, int right, int bottom, DemoColourType colour);
void FillDemoEllipse(DemoCanvasType& canvas, double centreX, double centreY, double radiusX, double radiusY,
                     DemoColourType colour);
void FillDemoPolygon(DemoCanvasType& canvas, const std::vector<DemoPlanePointType>& outline, DemoColourType colour);
// Words in Liberation Sans of the pixel height, blended onto the canvas;
// the width is 0 and drawing fails when the face cannot be opened.
int DemoTextWidth(const char* text, int pixelHeight, int bold);
int DrawDemoText(DemoCanvasType& canvas, int left, int top, const char* text, int pixelHeight, int bold,
                 DemoColourType colour);
int DrawDemoTextCentred(DemoCanvasType& canvas, int centreX, int centreY, const char* text, int pixelHeight, int bold,
                        DemoColourType colour);
// A dark diagonal gradient in the tint of the seed, with a light frame:
// the start-up, loading and closing pictures and the main menu's.
enum : int { DEMO_SPLASH_MENU = 4 };
DemoColourType DemoSplashColour(int x, int y, int seed);
// The start-up, loading and closing pictures, and the briefing's.
int WriteDemoPictures(const std::string& root);
// The main menu's picture and its lit buttons.
int WriteDemoMainMenuPictures(const std::string& root);
int WriteDemoBriefingPictures(const std::string& root);
// The options page, its icon sheet and the save and load panels.
int WriteDemoOptionPictures(const std::string& root);
// A sight mask of the radius in tiles: (2r + 1) squared 8-bit pixels, below
// 16 in sight, 16 on the explored rim, 255 beyond.
std::vector<u8> MakeSightMask(i32 radius);
// "data/visib1.bmp" to "data/visib4.bmp", for radii 2, 4, 6 and 8.
int WriteDemoSightMasks(const std::string& root);

// The demo maps in the three map folders, packed.
int WriteDemoMaps(const std::string& root);
// The full-screen panels' pictures and strips; beside each demo map its
// 64 x 64 minimap picture (".bms") and 384 x 384 map-panel picture (".sbh").
int WriteDemoPanelPictures(const std::string& root);
int WriteDemoMapPictures(const std::string& root);

int WriteDemoSound(const std::string& root);

// One unit type's balance values, written as the keywords of the unit
// reference files; the words are those of the keywords.
struct UnitBalanceType {
    const char* model;
    u16 maxHealth;
    u32 maxSpeed;
    u16 acceleration;
    u16 turnRate;
    u8 numInPack;
    u16 cost;
    const char* visibility;
    u16 orderSeconds;
    const char* altitude; // "none", "hover" or a height
    u8 maxFuel;
    const char* flags;
    const char* category;
    u8 canContain;
    u8 groundFirepower, airFirepower, seaFirepower, defensiveValue;
    const char* orderCategory;
};
extern const UnitBalanceType unitBalance[];
extern const int unitBalanceCount;

// The reference file of one side (0 human, 1 machine, 2 neutral): a block
// for each of its rows in the balance table, with the keywords of the
// weapon systems that the built unit-type table gives the row.
std::string FormatUnitRefFile(int side);
// Builds the unit-type table (in a pool of its own when none is set up)
// and writes "human.ref", "qorn.ref" and "neutral.ref" enciphered.
int WriteDemoUnitRefs(const std::string& root);

// An animated texture, "textures/demo.flc".
int WriteDemoFlics(const std::string& root);
// The cursor index "cursors/index.txt" and a FLIC for each cursor slot.
int WriteDemoCursors(const std::string& root);
// The sidebar's icon sheets: the progress clock, the unit and the action icons.
int WriteDemoIconSheets(const std::string& root);
// The sidebar in five player colours, its digits, logo, pause, hack graph and panel art.
int WriteDemoSidebarPictures(const std::string& root);
// The logo movies "video/ovk.dat" and "video/pvx.dat".
int WriteDemoMovies(const std::string& root);

// The staging screens' background "data/netback8.bmp" (640 x 480, 8-bit)
// and panel pieces "data/netbits.bmp" (128 x 40, 8-bit colour offsets).
std::vector<u8> MakeStagingBackground();
std::vector<u8> MakeStagingPanelBits();
// A "saves/staging.dat" of the profiles and addresses, the rest zero; the
// counts are those of the lists.
struct DemoProfileType {
    std::string name;
    // Played, won, surrendered, units destroyed and lost, cash earned and spent, minutes.
    i32 statistics[8];
};
struct DemoAddressType {
    std::string address, name;
};
std::vector<u8> MakeStagingData(const std::vector<DemoProfileType>& profiles,
                                const std::vector<DemoAddressType>& addresses);
// The demo root's two profiles and its address book (entry 0 and this machine).
extern const std::vector<DemoProfileType> demoProfiles;
extern const std::vector<DemoAddressType> demoAddresses;
int WriteDemoStaging(const std::string& root);
