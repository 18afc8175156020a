/*
 * Draws code page 1252 text straight into the pixels of a 16-bit surface, with SDL_ttf making the
 * glyphs. A context made by HostGetDC carries the surface, colours and font; measuring and drawing
 * both take their font from FontOf, so they agree. A selected font stays the caller's, while the
 * default font is made on first need and belongs to the context. Each font holds one TTF_Init,
 * which HostDeleteFont undoes.
 */
#include "host/systext.h"

#include "host/codepage.h"

#include <SDL_ttf.h>
#include <string>
#include <strings.h>

struct HostFontType {
    TTF_Font* ttf;
};

// The surface is a borrowed pointer and has to outlive the context.
struct HostDCType {
    HostSurfaceType* surface;
    HostFontType* font;
    HostFontType* defaultFont;
    u32 textColour;
    u32 bkColour;
    int bkMode;
};

// Where Debian's font packages put the Liberation faces.
static const char* const fontFolders[] = {
    "/usr/share/fonts/truetype/liberation2/",
    "/usr/share/fonts/truetype/liberation/",
};

static TTF_Font* OpenFontFile(const char* file, int pointSize)
{
    for (const char* folder : fontFolders) {
        std::string path = std::string(folder) + file;
        if (TTF_Font* font = TTF_OpenFont(path.c_str(), pointSize))
            return font;
    }
    return nullptr;
}

static const char* FontFileOf(u8 pitch, const char* face, int bold)
{
    // Seven letters are compared without regard to case, so "Courier New" counts as fixed as well.
    // A null face leaves the choice to the pitch.
    bool fixed = pitch == HFONT_FIXED_PITCH || (face && strncasecmp(face, "Courier", 7) == 0);
    if (fixed)
        return bold ? "LiberationMono-Bold.ttf" : "LiberationMono-Regular.ttf";
    return bold ? "LiberationSans-Bold.ttf" : "LiberationSans-Regular.ttf";
}

HostFontType* HostCreateFont(i32 height, i32 weight, u8 pitch, const char* face)
{
    // SDL_ttf counts its initialisations, so each success here needs one TTF_Quit, on the failure
    // path below or in HostDeleteFont.
    if (TTF_Init() != 0)
        return nullptr;
    const char* file = FontFileOf(pitch, face, weight >= 600);
    // A negative height gives the em size directly, and zero stands for 16.
    int size = height < 0 ? -height : (height > 0 ? height : 16);
    TTF_Font* ttf = OpenFontFile(file, size);
    // If a font opened at 16 measures 18 high, the new size is (16 * 16 + 9) / 18 = 14; adding
    // half the divisor rounds to nearest.
    if (ttf && height > 0 && TTF_FontHeight(ttf) != height) {
        // A positive height is the whole cell: scale the em size to fit it.
        int scaled = (size * height + TTF_FontHeight(ttf) / 2) / TTF_FontHeight(ttf);
        TTF_CloseFont(ttf);
        ttf = OpenFontFile(file, scaled > 0 ? scaled : 1);
    }
    if (!ttf) {
        TTF_Quit();
        return nullptr;
    }
    return new HostFontType{ttf};
}

void HostDeleteFont(HostFontType* font)
{
    if (!font)
        return;
    // The font must be closed before TTF_Quit, which may shut the library down.
    TTF_CloseFont(font->ttf);
    delete font;
    TTF_Quit();
}

HostDCType* HostGetDC(HostSurfaceType* surface)
{
    if (!surface || surface->bpp != 16 || surface->lost)
        return nullptr;
    // Null fonts mean the default face. The context starts with black text on an opaque white
    // background.
    return new HostDCType{surface, nullptr, nullptr, HOST_RGB(0, 0, 0), HOST_RGB(255, 255, 255), HBK_OPAQUE};
}

void HostReleaseDC(HostDCType* dc)
{
    if (!dc)
        return;
    // Null when the default was not needed, which HostDeleteFont accepts.
    HostDeleteFont(dc->defaultFont);
    delete dc;
}

HostFontType* HostSelectFont(HostDCType* dc, HostFontType* font)
{
    // The result can be null, and passing that back later selects the default again.
    HostFontType* previous = dc->font;
    dc->font = font;
    return previous;
}

void HostSetTextColour(HostDCType* dc, u32 colour)
{
    dc->textColour = colour;
}

void HostSetBkColour(HostDCType* dc, u32 colour)
{
    dc->bkColour = colour;
}

void HostSetBkMode(HostDCType* dc, int mode)
{
    dc->bkMode = mode;
}

// The selected font, or the context's default: the bold proportional face.
static TTF_Font* FontOf(HostDCType* dc)
{
    if (dc->font)
        return dc->font->ttf;
    // Made once and kept for the context's life; after a failure the next call tries again.
    if (!dc->defaultFont)
        dc->defaultFont = HostCreateFont(16, 700, HFONT_VARIABLE_PITCH, "System");
    return dc->defaultFont ? dc->defaultFont->ttf : nullptr;
}

int HostGetTextExtent(HostDCType* dc, const char* text, i32* width, i32* height)
{
    TTF_Font* font = FontOf(dc);
    if (!font)
        return 0;
    char utf8[2048];
    HostCp1252ToUtf8(text, utf8, sizeof(utf8));
    // An empty text gets width 0 and the font's height. The outputs are written only on success.
    int w = 0, h = TTF_FontHeight(font);
    if (utf8[0] && TTF_SizeUTF8(font, utf8, &w, &h) != 0)
        return 0;
    *width = w;
    *height = h;
    return 1;
}

// Red is the lowest byte: 0x00FF8040 gives red 0x40, green 0x80 and blue 0xFF.
static u16 SurfaceColourOf(const HostSurfaceType* surface, u32 colour)
{
    return HostColourOf(surface, (u8)colour, (u8)(colour >> 8), (u8)(colour >> 16));
}

int HostTextOut(HostDCType* dc, i32 x, i32 y, const char* text)
{
    TTF_Font* font = FontOf(dc);
    if (!font)
        return 0;
    char utf8[2048];
    HostCp1252ToUtf8(text, utf8, sizeof(utf8));
    // Nothing to draw counts as success.
    if (!utf8[0])
        return 1;
    // Solid rendering gives one byte per pixel, 0 for background. Only that is read below, so the
    // white passed here does not show.
    SDL_Surface* glyphs = TTF_RenderUTF8_Solid(font, utf8, SDL_Color{255, 255, 255, 255});
    if (!glyphs)
        return 0;
    HostSurfaceType* surface = dc->surface;
    u16 ink = SurfaceColourOf(surface, dc->textColour);
    u16 paper = SurfaceColourOf(surface, dc->bkColour);
    // Clipping goes pixel by pixel, so x and y may be negative or beyond the edges.
    for (int row = 0; row < glyphs->h; row++) {
        i32 ty = y + row;
        if (ty < 0 || ty >= surface->height)
            continue;
        const u8* source = (const u8*)glyphs->pixels + (std::size_t)row * glyphs->pitch;
        u16* target = reinterpret_cast<u16*>(surface->pixels + (std::size_t)ty * (std::size_t)surface->pitch);
        for (int column = 0; column < glyphs->w; column++) {
            i32 tx = x + column;
            if (tx < 0 || tx >= surface->width)
                continue;
            // In opaque mode the background fills the rest of the text's box; otherwise those
            // pixels keep what they had.
            if (source[column])
                target[tx] = ink;
            else if (dc->bkMode == HBK_OPAQUE)
                target[tx] = paper;
        }
    }
    SDL_FreeSurface(glyphs);
    return 1;
}
