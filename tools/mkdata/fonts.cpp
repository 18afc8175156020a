// The demo root's fonts: the fixed-cell font pictures and the proportional
// fonts that the front end and the interface load, drawn from the
// Liberation faces through SDL2_ttf so that the demo's text is readable.
#include "demotext.h"
#include "mkdata.h"

#include "host/codepage.h"
#include "platform/pfont.h"
#include "platform/qmt/qmtfont.h"
#include "platform/qmt/qmtpicture.h"

#include <SDL_ttf.h>
#include <algorithm>
#include <cstdio>

namespace {

struct DemoTintType {
    u8 red, green, blue;
};

// One glyph drawn in white: its coverage, 0 to 255 a pixel.
struct CoverageType {
    int width = 0, height = 0;
    std::vector<u8> alpha;
    // Reads past the right or bottom edge give 0, so an empty picture reads as blank. Negative x
    // or y is not checked, so the caller must rule it out.
    u8 At(int x, int y) const { return x < width && y < height ? alpha[(std::size_t)y * width + x] : 0; }
};

struct FixedFontType {
    const char* name;
    int cellWidth, cellHeight;
    DemoTintType tint;
};

struct ProportionalFontType {
    const char* name;
    int height;
    DemoTintType tint;
};

const FixedFontType fixedFonts[] = {
    {"data/deffont.bmp", 8, 8, {255, 255, 255}},   {"data/smlfont.bmp", 6, 8, {230, 230, 230}},
    {"data/smlfontg.bmp", 6, 8, {80, 240, 80}},    {"data/smlfontr.bmp", 6, 8, {250, 80, 70}},
    {"data/confont.bmp", 12, 16, {120, 255, 120}}, {"qdata/emlfont.bmp", 8, 12, {255, 220, 120}},
};

// The height serves both as the size asked of the face and as the number of pixel rows each glyph
// gets in the file.
const ProportionalFontType proportionalFonts[] = {
    {"qdata/8x12.pfo", 12, {255, 255, 255}},   {"qdata/16x20.pfo", 20, {255, 230, 150}},
    {"qdata/6x10brn.pfo", 10, {200, 140, 70}}, {"qdata/smgreen.pfo", 10, {90, 230, 90}},
    {"data/net9red.pfo", 9, {240, 70, 60}},    {"data/net9grn.pfo", 9, {80, 230, 80}},
    {"data/net9yel.pfo", 9, {240, 230, 70}},   {"data/net9cyan.pfo", 9, {80, 230, 240}},
    {"data/net9hi.pfo", 9, {255, 255, 255}},   {"data/net13hi.pfo", 13, {255, 255, 255}},
    {"data/net13lo.pfo", 13, {150, 150, 160}}, {"data/net17red.pfo", 17, {240, 70, 60}},
};

// Coverage below this is left transparent, so that small text stays crisp.
enum : u8 { COVERAGE_THRESHOLD = 80 };

// Renders the Windows-1252 character in white, so that the alpha channel alone holds the coverage.
// A failed render or conversion returns an empty picture, which comes out as a blank glyph and not
// as an error.
CoverageType DrawGlyph(TTF_Font* font, u8 character)
{
    CoverageType coverage;
    char text[2] = {(char)character, 0}, utf8[8];
    HostCp1252ToUtf8(text, utf8, sizeof(utf8));
    SDL_Surface* drawn = TTF_RenderUTF8_Blended(font, utf8, SDL_Color{255, 255, 255, 255});
    SDL_Surface* pixels = drawn ? SDL_ConvertSurfaceFormat(drawn, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
    if (pixels) {
        coverage.width = pixels->w;
        coverage.height = pixels->h;
        // Rows are stepped by pitch, since SDL may pad them beyond four bytes a pixel; the shift
        // takes alpha from the top byte of ARGB8888.
        for (int y = 0; y < pixels->h; y++)
            for (int x = 0; x < pixels->w; x++)
                coverage.alpha.push_back((u8)(((const u32*)((const u8*)pixels->pixels + y * pixels->pitch))[x] >> 24));
        SDL_FreeSurface(pixels);
    }
    SDL_FreeSurface(drawn);
    return coverage;
}

// The tint at the coverage, or black (transparent) below the threshold.
DemoTintType Shade(DemoTintType tint, u8 alpha)
{
    if (alpha < COVERAGE_THRESHOLD)
        return {0, 0, 0};
    // The products are worked out as int, so they do not overflow a byte: 200 at coverage 128
    // gives 25600 / 255 = 100.
    return {(u8)(tint.red * alpha / 255), (u8)(tint.green * alpha / 255), (u8)(tint.blue * alpha / 255)};
}

enum : int { CELLS_PER_ROW = 16 };

// The largest mono face whose letters fit the cell, and how many of its top
// rows lie above the cell: the baseline sits two rows above the cell's bottom.
TTF_Font* OpenCellFace(const FixedFontType& cells, int* rowsAbove)
{
    // Sizes are tried upwards and the last that fits is kept; the first that fails to open or to
    // fit ends the search. Null comes back when none fits; otherwise the caller closes the face.
    TTF_Font* best = nullptr;
    for (int size = cells.cellHeight; size <= 3 * cells.cellHeight; size++) {
        TTF_Font* font = OpenDemoFace("LiberationMono-Regular.ttf", size);
        int advance = 0;
        // TTF_FontDescent is negative, so the subtraction adds the rows below the baseline. The
        // total may exceed the cell by three rows, which the caller crops.
        if (!font || TTF_GlyphMetrics(font, 'M', nullptr, nullptr, nullptr, nullptr, &advance) != 0 ||
            TTF_FontAscent(font) - TTF_FontDescent(font) > cells.cellHeight + 3 || advance > cells.cellWidth) {
            if (font)
                TTF_CloseFont(font);
            break;
        }
        if (best)
            TTF_CloseFont(best);
        best = font;
    }
    // For a cell 8 high the baseline falls at row 6: an ascent of 8 skips two rows, while an
    // ascent of 5 skips none.
    if (best)
        *rowsAbove = std::max(0, TTF_FontAscent(best) - (cells.cellHeight - 2));
    return best;
}

int WriteFixedFont(const std::string& root, const FixedFontType& cells)
{
    int rowsAbove = 0;
    TTF_Font* font = OpenCellFace(cells, &rowsAbove);
    if (!font)
        return 0;
    int rows = ((int)QMT_GLYPH_COUNT + CELLS_PER_ROW - 1) / CELLS_PER_ROW;
    int width = CELLS_PER_ROW * cells.cellWidth, height = rows * cells.cellHeight;
    std::vector<u8> rgb((std::size_t)width * height * 3, 0);
    for (int glyph = 0; glyph < QMT_GLYPH_COUNT; glyph++) {
        CoverageType coverage = DrawGlyph(font, qmtCharacterOf(glyph));
        int left = glyph % CELLS_PER_ROW * cells.cellWidth, top = glyph / CELLS_PER_ROW * cells.cellHeight;
        // Centres the glyph: one 5 wide in a cell of 8 gives -1 and so starts at column 1, while
        // one 10 wide gives 1 and loses a column on each side.
        int shift = (coverage.width - cells.cellWidth) / 2;
        for (int y = 0; y < cells.cellHeight; y++) {
            for (int x = 0; x < cells.cellWidth; x++) {
                DemoTintType colour = Shade(cells.tint, x + shift >= 0 ? coverage.At(x + shift, y + rowsAbove) : 0);
                u8* pixel = &rgb[((std::size_t)(top + y) * width + left + x) * 3];
                pixel[0] = colour.red, pixel[1] = colour.green, pixel[2] = colour.blue;
            }
        }
    }
    TTF_CloseFont(font);
    std::vector<u8> file = MakeBmp24(width, height, rgb);
    return WriteDemoFile(root, cells.name, file.data(), file.size());
}

// Equal to the black that Shade returns for thin coverage, so those pixels match the mask.
enum : u16 { DEMO_PFONT_MASK = 0 };

int WriteProportionalFont(const std::string& root, const ProportionalFontType& cells)
{
    TTF_Font* font = OpenDemoFace("LiberationSans-Regular.ttf", cells.height);
    if (!font)
        return 0;
    std::vector<DemoGlyphType> glyphs;
    for (const char* at = pfontCharset; *at; at++) {
        CoverageType coverage = DrawGlyph(font, (u8)*at);
        // One column narrower than the drawn picture, but at least 1, so a failed render still
        // yields a blank glyph of the full height.
        DemoGlyphType glyph = {(u32)std::max(coverage.width - 1, 1), {}};
        for (int y = 0; y < cells.height; y++) {
            for (u32 x = 0; x < glyph.width; x++) {
                DemoTintType colour = Shade(cells.tint, coverage.At((int)x, y));
                glyph.pixels.push_back(RoundTo565(colour.red, colour.green, colour.blue));
            }
        }
        glyphs.push_back(glyph);
    }
    TTF_CloseFont(font);
    std::vector<u8> file = MakePFont((u32)cells.height, DEMO_PFONT_MASK, glyphs);
    return WriteDemoFile(root, cells.name, file.data(), file.size());
}

} // namespace

int WriteDemoFonts(const std::string& root)
{
    if (TTF_Init() != 0)
        return 0;
    // Once a write fails, && skips the remaining fonts, but control still reaches TTF_Quit. The
    // writers close their own faces before that.
    int written = 1;
    for (const FixedFontType& cells : fixedFonts)
        written = written && WriteFixedFont(root, cells);
    for (const ProportionalFontType& cells : proportionalFonts)
        written = written && WriteProportionalFont(root, cells);
    TTF_Quit();
    return written;
}
