// Pictures drawn in memory before they are written: filled shapes, and
// words in the Liberation faces blended onto them.
#include "demotext.h"
#include "mkdata.h"

#include <algorithm>
#include <cstdio>

namespace {

// Tried in this order.
const char* const faceFolders[] = {"/usr/share/fonts/truetype/liberation2/", "/usr/share/fonts/truetype/liberation/"};

// The words' face, opened for the call and closed after it.
struct WordFaceType {
    // Stays null when the library or the face fails to open, so users test it before drawing.
    TTF_Font* font = nullptr;
    WordFaceType(int pixelHeight, int bold)
    {
        if (TTF_Init() == 0)
            font = OpenDemoFace(bold ? "LiberationSans-Bold.ttf" : "LiberationSans-Regular.ttf", pixelHeight);
    }
    ~WordFaceType()
    {
        // The font has to be closed while the library is still running, hence before TTF_Quit.
        if (font)
            TTF_CloseFont(font);
        TTF_Quit();
    }
};

u8 Mix(u8 under, u8 over, u32 alpha)
{
    // Adding 127 rounds to the nearest value: 0 under 200 at alpha 1 gives 327 / 255 = 1, where
    // plain division would give 0. Alpha 0 keeps the lower value and 255 gives the upper one
    // exactly.
    return (u8)((under * (255 - alpha) + over * alpha + 127) / 255);
}

} // namespace

// The library must be initialised before the call, and the caller closes the returned font.
TTF_Font* OpenDemoFace(const char* file, int pixelHeight)
{
    for (const char* folder : faceFolders) {
        std::string path = std::string(folder) + file;
        TTF_Font* font = TTF_OpenFont(path.c_str(), pixelHeight);
        if (!font)
            continue;
        int height = TTF_FontHeight(font);
        if (height != pixelHeight && height > 0) {
            TTF_CloseFont(font);
            // The size passed to TTF_OpenFont is not the line height, so the font is reopened in
            // proportion: 20 wanted and 23 measured gives 400 / 23 = 17. The minimum of 1 keeps
            // tiny sizes from becoming 0.
            font = TTF_OpenFont(path.c_str(), std::max(1, pixelHeight * pixelHeight / height));
        }
        if (font)
            TTF_SetFontHinting(font, TTF_HINTING_MONO);
        return font;
    }
    std::fprintf(stderr, "kestrune-mkdata: no font file %s\n", file);
    return nullptr;
}

DemoCanvasType PaintDemoCanvas(int width, int height, DemoColourType (*colourAt)(int x, int y, int seed), int seed)
{
    DemoCanvasType canvas = {width, height, {}};
    // The bytes are red, green, blue, row by row from y = 0 without padding, the layout the pixel
    // functions index by.
    canvas.rgb.reserve((std::size_t)width * height * 3);
    for (int y = 0; y < height; y++) {
        for (int x = 0; x < width; x++) {
            DemoColourType colour = colourAt(x, y, seed);
            canvas.rgb.insert(canvas.rgb.end(), {colour.red, colour.green, colour.blue});
        }
    }
    return canvas;
}

int WriteDemoCanvas(const std::string& root, const std::string& relative, const DemoCanvasType& canvas)
{
    std::vector<u8> file = MakeBmp24(canvas.width, canvas.height, canvas.rgb);
    return WriteDemoFile(root, relative, file.data(), file.size());
}

void PutDemoPixel(DemoCanvasType& canvas, int x, int y, DemoColourType colour)
{
    // Clipping here lets the fills and PasteDemoCanvas run past the canvas edges without checks of
    // their own.
    if (x < 0 || y < 0 || x >= canvas.width || y >= canvas.height)
        return;
    u8* pixel = &canvas.rgb[((std::size_t)y * canvas.width + x) * 3];
    pixel[0] = colour.red, pixel[1] = colour.green, pixel[2] = colour.blue;
}

void PasteDemoCanvas(DemoCanvasType& onto, const DemoCanvasType& piece, int left, int top)
{
    for (int y = 0; y < piece.height; y++)
        for (int x = 0; x < piece.width; x++) {
            const u8* pixel = &piece.rgb[((std::size_t)y * piece.width + x) * 3];
            PutDemoPixel(onto, left + x, top + y, {pixel[0], pixel[1], pixel[2]});
        }
}

// Right and bottom are exclusive: left 2 and right 5 paint columns 2, 3 and 4.
void FillDemoRect(DemoCanvasType& canvas, int left, int top, int right, int bottom, DemoColourType colour)
{
    for (int y = top; y < bottom; y++)
        for (int x = left; x < right; x++)
            PutDemoPixel(canvas, x, y, colour);
}

void FillDemoEllipse(DemoCanvasType& canvas, double centreX, double centreY, double radiusX, double radiusY,
                     DemoColourType colour)
{
    if (radiusX <= 0 || radiusY <= 0)
        return;
    for (int y = (int)(centreY - radiusY); y <= (int)(centreY + radiusY) + 1; y++)
        for (int x = (int)(centreX - radiusX); x <= (int)(centreX + radiusX) + 1; x++) {
            // Distances are measured from pixel centres. With centre 5 and radius 2, column 6
            // gives 0.75 and is inside, column 7 gives 1.25 and is not.
            double dx = (x + 0.5 - centreX) / radiusX, dy = (y + 0.5 - centreY) / radiusY;
            if (dx * dx + dy * dy <= 1.0)
                PutDemoPixel(canvas, x, y, colour);
        }
}

// Pixels whose centres lie inside the outline, by the even-odd rule.
void FillDemoPolygon(DemoCanvasType& canvas, const std::vector<DemoPlanePointType>& outline, DemoColourType colour)
{
    if (outline.size() < 3)
        return;
    double top = outline[0].y, bottom = top, left = outline[0].x, right = left;
    for (const DemoPlanePointType& point : outline) {
        top = std::min(top, point.y), bottom = std::max(bottom, point.y);
        left = std::min(left, point.x), right = std::max(right, point.x);
    }
    for (int y = (int)top; y <= (int)bottom; y++)
        for (int x = (int)left; x <= (int)right; x++) {
            double px = x + 0.5, py = y + 0.5;
            bool inside = false;
            // j trails i and starts at the last point, so the outline closes without repeating its
            // first point.
            for (std::size_t i = 0, j = outline.size() - 1; i < outline.size(); j = i++) {
                const DemoPlanePointType &a = outline[i], &b = outline[j];
                // Counts edges crossed to the right of the pixel centre. The two ends must lie on
                // different sides of py, so a level edge is skipped and the division is never by
                // zero.
                if ((a.y > py) != (b.y > py) && px < (b.x - a.x) * (py - a.y) / (b.y - a.y) + a.x)
                    inside = !inside;
            }
            if (inside)
                PutDemoPixel(canvas, x, y, colour);
        }
}

// Returns 0 on failure, which DrawDemoTextCentred takes as nothing to draw.
int DemoTextWidth(const char* text, int pixelHeight, int bold)
{
    WordFaceType face(pixelHeight, bold);
    int width = 0;
    if (!face.font || TTF_SizeUTF8(face.font, text, &width, nullptr) != 0)
        return 0;
    return width;
}

int DrawDemoText(DemoCanvasType& canvas, int left, int top, const char* text, int pixelHeight, int bold,
                 DemoColourType colour)
{
    WordFaceType face(pixelHeight, bold);
    if (!face.font)
        return 0;
    // Drawn in white because only the alpha is used, as coverage; the colour comes from the
    // argument.
    SDL_Surface* drawn = TTF_RenderUTF8_Blended(face.font, text, SDL_Color{255, 255, 255, 255});
    // Converting to a fixed format puts alpha in the top byte of each 32-bit pixel, where the
    // shift by 24 finds it.
    SDL_Surface* pixels = drawn ? SDL_ConvertSurfaceFormat(drawn, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
    SDL_FreeSurface(drawn);
    if (!pixels)
        return 0;
    for (int y = 0; y < pixels->h; y++)
        for (int x = 0; x < pixels->w; x++) {
            int cx = left + x, cy = top + y;
            if (cx < 0 || cy < 0 || cx >= canvas.width || cy >= canvas.height)
                continue;
            // The pitch counts bytes and may include padding, so the row is found through a byte
            // pointer before the cast.
            u32 alpha = ((const u32*)((const u8*)pixels->pixels + y * pixels->pitch))[x] >> 24;
            u8* pixel = &canvas.rgb[((std::size_t)cy * canvas.width + cx) * 3];
            pixel[0] = Mix(pixel[0], colour.red, alpha);
            pixel[1] = Mix(pixel[1], colour.green, alpha);
            pixel[2] = Mix(pixel[2], colour.blue, alpha);
        }
    SDL_FreeSurface(pixels);
    return 1;
}

int DrawDemoTextCentred(DemoCanvasType& canvas, int centreX, int centreY, const char* text, int pixelHeight, int bold,
                        DemoColourType colour)
{
    int width = DemoTextWidth(text, pixelHeight, bold);
    // The height asked for stands in for the drawn height, as OpenDemoFace scales the face towards
    // it. Centre 100 with width 51 starts at 75.
    return width &&
           DrawDemoText(canvas, centreX - width / 2, centreY - pixelHeight / 2, text, pixelHeight, bold, colour);
}
