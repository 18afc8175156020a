/*
 * Plays the opening globe sequence of a briefing as a chain of states that share one frame counter
 * in globalInfo, set back to 0 at each change of state. The globe spins in, unrolls to a flat map,
 * gets a typed title and a highlight that travels to the home country, and is then zoomed. Country
 * colours are painted into briefBackground with the mask map telling which pixels belong together,
 * while text goes to the back buffer. BriefAlloc_Global comes first, then activation, and the
 * updates alternate between a query pass that prepares the background and a drawing pass that
 * advances the state.
 */
#include "frontend/briefglobe.h"

#include "frontend/briefing.h"
#include "frontend/countries.h"
#include "frontend/globe.h"
#include "session/campaign.h"
#include "session/loadscreen.h"
#include "session/players.h"
#include "platform/datafile.h"
#include "platform/debug.h"
#include "platform/dx_draw.h"
#include "platform/gametext.h"
#include "platform/matrix.h"
#include "platform/mem.h"
#include "platform/pfont.h"
#include "platform/textstr.h"
#include "platform/utils_surface.h"
#include "platform/vbk/vbkdisplay.h"
#include "platform/vbk/vbksurface.h"

#include <algorithm>
#include <cstring>
#include <string>

GlobalInfo* globalInfo;
// The point the zoom heads for, in mask map pixels; ZoomToCountry sets it anew on each frame it
// draws.
i16 globePointX, globePointY;
// The highlighted country, the brightness of the home country's pulse and the signed step by which
// that brightness changes.
i32 cycleCountry, cyclePulse, cycleStep;

// One row for each side and one column for each mission; the entries are indices into countries
// and are checked against countryCount when read.
const u8 globeHomeCountry[2][GLOBE_MISSIONS] = {
    {2, 123, 100, 35, 80, 130, 34, 140, 8, 2, 88, 104, 120, 2, 2},
    {30, 2, 76, 2, 100, 126, 71, 88, 3, 0, 100, 74, 60, 2, 89},
};

enum : i32 {
    SPIN_FRAMES = 180,
    UNROLL_END = 104,
    TITLE_HOLD = 30,
    TITLE_SHOWN = 127,
    CYCLE_MIN_FRAMES = 200,
    PULSE_MAX = 225,
    PULSE_STEP = 32,
    ZOOM_FRAMES = 50,
    ZOOM_CAPTURE = 52,
    ZOOM_END = 53,
    // The pixels of an 8-bit BMP follow a 14-byte file header, a 40-byte info header and 256
    // palette entries of 4 bytes: 14 + 40 + 1024 = 1078.
    MASK_HEADER_BYTES = 1078,
    FILL_STACK_SIZE = 16384,
};

// ---- the mask map and the country fills ----

namespace {

// FillCountry sets this up for the helpers below. The pixel pointer holds only between its lock
// and unlock of the background.
struct FillStateType {
    u8* pixels; // the locked background
    i32 pitch;  // bytes
    u8 code;
    u16 colour;
};
FillStateType fill;

struct FillSeedType {
    i16 x, y;
};
// Kept out of the function's frame for its size: 16384 seeds of 4 bytes are 64 KB.
FillSeedType fillStack[FILL_STACK_SIZE];

u16* FillPixel(i32 x, i32 y)
{
    // The pitch counts bytes, so the row is added to the byte pointer before the cast; the column
    // is added after it, in 16-bit pixels.
    return (u16*)(fill.pixels + (std::size_t)(BRIEF_VIEW_TOP + y) * fill.pitch) + BRIEF_VIEW_LEFT + x;
}

int MaskHolds(i32 x, i32 y)
{
    // There is no range check here; the callers keep x and y inside the map.
    return globalInfo->maskMap[(std::size_t)y * MASK_MAP_WIDTH + x] == fill.code;
}

// Seeds the row at the start of each run of the span's columns that the
// fill may still enter.
void SeedRow(i32 left, i32 right, i32 y, i32* top)
{
    int inRun = 0;
    for (i32 c = left; c <= right; c++) {
        // A pixel that already has the fill colour counts as closed, which keeps the fill from
        // going back and forth between two rows for ever.
        int open = MaskHolds(c, y) && *FillPixel(c, y) != fill.colour;
        // One seed is enough for a run, as the fill widens it later: open, open, closed, open
        // gives seeds at the first and fourth columns. With a full stack the seed is dropped and
        // nothing is written past the end.
        if (open && !inRun && *top < FILL_STACK_SIZE)
            fillStack[(*top)++] = FillSeedType{(i16)c, (i16)y};
        inRun = open;
    }
}

u8* ReadMaskMap()
{
    MemFileType* file = FileOpenX("data\\maskmap.bmp");
    if (!file) {
        DebugPrintf("BriefActivate_Global: No mask map, the countries are not filled\n");
        return nullptr;
    }
    u8* mask = nullptr;
    // The size is tested first, so the row loop does not run past the end of a short file. A
    // failed allocation takes the same way out as a short file.
    if (file->size >= MASK_HEADER_BYTES + (u32)MASK_MAP_WIDTH * MASK_MAP_HEIGHT)
        mask = (u8*)AllocMem((u32)MASK_MAP_WIDTH * MASK_MAP_HEIGHT, "MaskMap", __FILE__, __LINE__);
    if (mask) {
        FileSeekX(file, MASK_HEADER_BYTES, 0);
        // BMP rows are stored from the bottom up, so the first row read goes to the last row of
        // the map and row 0 ends up as the top.
        for (i32 row = MASK_MAP_HEIGHT - 1; row >= 0; row--)
            FileReadX(mask + (std::size_t)row * MASK_MAP_WIDTH, 1, MASK_MAP_WIDTH, file);
    } else {
        DebugPrintf("BriefActivate_Global: The mask map is too short, the countries are not filled\n");
    }
    FileCloseX(file);
    return mask;
}

} // namespace

// A scanline fill: it takes a seed, widens it to the whole run with the same mask code, paints the
// run and seeds the rows above and below. The point must lie inside the map, and fill must
// describe a locked surface.
void FloodFillCountry(i32 x, i32 y)
{
    i32 top = 0;
    fillStack[top++] = FillSeedType{(i16)x, (i16)y};
    while (top > 0) {
        FillSeedType seed = fillStack[--top];
        // Two painted runs can seed the same neighbour, so a seed may be painted by the time it is
        // taken.
        if (*FillPixel(seed.x, seed.y) == fill.colour)
            continue;
        i32 left = seed.x, right = seed.x;
        while (left > 0 && MaskHolds(left - 1, seed.y))
            left--;
        while (right < MASK_MAP_WIDTH - 1 && MaskHolds(right + 1, seed.y))
            right++;
        for (i32 c = left; c <= right; c++)
            *FillPixel(c, seed.y) = fill.colour;
        if (seed.y > 0)
            SeedRow(left, right, seed.y - 1, &top);
        if (seed.y < MASK_MAP_HEIGHT - 2)
            SeedRow(left, right, seed.y + 1, &top);
    }
}

static int CountryExists(i32 country)
{
    return country >= 0 && country < countryCount;
}

void FillCountry(i32 country, u16 colour)
{
    if (!globalInfo->maskMap || !CountryExists(country) || !briefBackground)
        return;
    // The fill writes through a raw pointer, so a background that does not reach the view's right
    // and bottom edges is turned away before the lock.
    if (briefBackground->width < BRIEF_VIEW_RIGHT || briefBackground->height < BRIEF_VIEW_BOTTOM)
        return;
    HostSurfaceDescType desc{};
    desc.size = sizeof desc;
    if (HostLockSurface(briefBackground, nullptr, &desc, HDDLOCK_WAIT) != 0)
        return;
    fill = FillStateType{(u8*)desc.surface, desc.pitch, 0, colour};
    const CountryType& record = countries[country];
    for (i32 i = 0; i < record.gridCount; i++) {
        // The grid points are stored as x, y pairs: point 3 is at entries 6 and 7.
        i32 x = record.gridPoints[2 * i], y = record.gridPoints[2 * i + 1];
        if (x < 0 || x >= MASK_MAP_WIDTH || y < 0 || y >= MASK_MAP_HEIGHT)
            continue;
        // The code is read again at each point, so a country made of separate areas is filled even
        // where their mask codes differ, as long as each area has a point.
        fill.code = globalInfo->maskMap[(std::size_t)y * MASK_MAP_WIDTH + x];
        FloodFillCountry(x, y);
    }
    HostUnlockSurface(briefBackground);
}

// ---- text ----

static void PrintOnBackBuffer(PFontType* font, i32 x, i32 y, const char* text)
{
    if (font && backBuffer)
        PFontPrintfSurface(font, backBuffer, x, y, text, -1);
}

void PrintTextPortion(PFontType* font, const char* text, i32 part, i32 whole, i32 x, i32 y)
{
    i64 length = (i64)std::strlen(text);
    // The product is taken in 64 bits before the division, which drops the fraction: part 1 of 3
    // of a 10-letter text shows 3 letters. A whole of 0 or less shows the full text.
    i64 shown = whole > 0 ? length * part / whole : length;
    shown = std::clamp<i64>(shown, 0, length);
    PrintOnBackBuffer(font, x, y, std::string(text, (std::size_t)shown).c_str());
}

// Shows one more character on each call and returns 1 once the full length has stood for
// TITLE_HOLD frames. The frame is raised first, so the first call shows two characters, and a
// 20-letter title ends at frame 50.
int TypeGlobeText(const char* text)
{
    GlobalInfo* g = globalInfo;
    g->frame++;
    i32 length = (i32)std::strlen(text);
    // The cap of 127 leaves room for the terminator in the buffer; a longer title is cut in the
    // display but still lengthens the wait.
    i32 shown = std::min({g->frame + 1, length, (i32)TITLE_SHOWN});
    char buffer[TITLE_SHOWN + 1];
    std::memcpy(buffer, text, (std::size_t)shown);
    buffer[shown] = 0;
    PrintOnBackBuffer(g->titleFont, 10, 13, buffer);
    return g->frame >= length + TITLE_HOLD;
}

// ---- the highlight ----

static u16 HighlightGreen()
{
    // Pure green at about four fifths of full strength in both pixel layouts: 25 of 31 in 555, 50
    // of 63 in 565.
    return rgb555 ? 0x0320 : 0x0640;
}

static void ShowCountryName(i32 country)
{
    PrintOnBackBuffer(globalInfo->nameFont, 10, 32, countries[country].name);
}

// The brightness climbs 32, 64 and so on to 224, is clamped to 225 where 256 would follow, then
// falls by 193, 161 and so on to 1 and is clamped to 0. A full pulse takes 16 frames and lands
// exactly on 0, which CycleCountries waits for.
static void PulseHomeCountry()
{
    cyclePulse += cycleStep;
    if (cyclePulse < 0 || cyclePulse > PULSE_MAX) {
        cycleStep = -cycleStep;
        cyclePulse = std::clamp<i32>(cyclePulse, 0, PULSE_MAX);
    }
    // Green leads red and blue by 30, so the peak of 225 gives 255 green and the lowest point is
    // still a dark green rather than black.
    FillCountry(cycleCountry, DisplayPixel(cyclePulse, std::min(cyclePulse + 30, 255), cyclePulse));
    ShowCountryName(cycleCountry);
}

static void AdvanceHighlight()
{
    // The country being left is painted black before the index moves on; afterwards its number
    // would be lost.
    FillCountry(cycleCountry, 0);
    cycleCountry = cycleCountry + 1 == countryCount ? 0 : cycleCountry + 1;
    FillCountry(cycleCountry, HighlightGreen());
    ShowCountryName(cycleCountry);
}

// Moves the highlight one country a frame until it reaches the home country, where it stays and
// pulses. It ends when more than 200 frames have gone and the pulse is at 0, so a pulse under way
// is played out first.
int CycleCountries()
{
    GlobalInfo* g = globalInfo;
    if (g->frame == 0) {
        // Starting just after the home country sends the highlight through the rest of the list
        // before it arrives: with home 5 it starts at 6 and wraps at the end.
        cycleCountry = g->homeCountry + 1 >= countryCount ? 0 : g->homeCountry + 1;
        cyclePulse = 0;
        cycleStep = PULSE_STEP;
    }
    if (countryCount > 0) {
        if (cycleCountry == g->homeCountry)
            PulseHomeCountry();
        else
            AdvanceHighlight();
    }
    // The zoom takes its target from here once this state has ended.
    g->country = cycleCountry;
    g->frame++;
    return g->frame > CYCLE_MIN_FRAMES && cyclePulse == 0;
}

// ---- the zoom ----

// The briefing picture afresh, without the fills and captures on it.
static void ReloadBriefBackground()
{
    releaseSurface(briefBackground);
    briefBackground = LoadPicture(briefBackgroundPath);
}

// The average of the country's grid points; the map's middle for a
// country without any.
static void CountryCentre(i32 country, i32* x, i32* y)
{
    *x = MASK_MAP_WIDTH / 2;
    *y = MASK_MAP_HEIGHT / 2;
    if (!CountryExists(country) || countries[country].gridCount <= 0)
        return;
    const CountryType& record = countries[country];
    // The sums are 64 bits wide so that many points cannot overflow them. The division drops the
    // fraction: points (10, 20) and (13, 21) give (11, 20).
    i64 sumX = 0, sumY = 0;
    for (i32 i = 0; i < record.gridCount; i++) {
        sumX += record.gridPoints[2 * i];
        sumY += record.gridPoints[2 * i + 1];
    }
    *x = (i32)(sumX / record.gridCount);
    *y = (i32)(sumY / record.gridCount);
}

// Grows by 3 percent a frame, from 1 at frame 0 to about 4.38 at frame 50, and stays there for
// later frames.
float GlobeZoomScale(i32 frame)
{
    float s = 1.0f;
    for (i32 i = 0; i < frame && i < ZOOM_FRAMES; i++)
        s *= 1.03f;
    return s;
}

static void CopyViewport(HostSurfaceType* from, HostSurfaceType* to)
{
    BlitBriefRegion(from, to, BRIEF_VIEW_LEFT, BRIEF_VIEW_TOP, BRIEF_VIEW_RIGHT, BRIEF_VIEW_BOTTOM, BRIEF_VIEW_LEFT,
                    BRIEF_VIEW_TOP, BRIEF_VIEW_RIGHT, BRIEF_VIEW_BOTTOM, 0);
}

// The two passes give their result a different meaning: the drawing pass returns 1 when the zoom
// is over, the query pass returns 1 in every case so that the page goes on.
int ZoomToCountry(i32 queryPass)
{
    GlobalInfo* g = globalInfo;
    if (queryPass) {
        // Frame 52 is the last one drawn before the end at 53, so the background receives the
        // finished zoom.
        if (g->frame == ZOOM_CAPTURE)
            CopyViewport(backBuffer, briefBackground);
        return 1;
    }
    g->frame++;
    if (g->frame >= ZOOM_END)
        return 1;
    // The zoom is complete at frame 50; frames 51 and 52 draw the same picture again.
    i32 t = std::min<i32>(g->frame, ZOOM_FRAMES);
    float s = GlobeZoomScale(t);
    i32 cx, cy;
    CountryCentre(g->country, &cx, &cy);
    globePointX = (i16)cx;
    globePointY = (i16)cy;
    // The offset from the point 306, 234 as a fraction: a centre at x 459 gives (459 - 306) / 306
    // = 0.5.
    float dx = (float)(cx - 306) / 306.0f;
    float dy = (float)(cy - 234) / 234.0f;
    // The shift grows along with the scale: half of it is applied at frame 25, the whole from
    // frame 50.
    float f = std::min((float)t / 50.0f, 1.0f);
    float scale[16], move[16], m[16];
    MatScale(scale, s, s, s);
    MatTranslate(move, -dx * f * GLOBE_FLAT_WIDTH, -dy * f, 0.0f);
    MatMultiply(m, scale, move);
    // While the middle button is in use the picture goes to the background instead, which is what
    // SkipGlobePage relies on when it copies that to the back buffer.
    DrawGlobe(briefMiddleButton == 0 ? backBuffer : briefBackground, m, 0);
    return 0;
}

void SkipGlobePage()
{
    GlobalInfo* g = globalInfo;
    ReloadBriefBackground();
    // The highlight may have been anywhere, or not started, when the page is skipped, so the
    // target is set to the home country directly.
    g->country = g->homeCountry;
    // ZoomToCountry raises this to 51, which is below ZOOM_END, so it draws the zoom at full size
    // instead of returning at once.
    g->frame = ZOOM_FRAMES;
    ZoomToCountry(0);
    CopyViewport(briefBackground, backBuffer);
}

// ---- the page ----

i32 GlobeHomeCountry()
{
    i32 side = players[1].hardwareType == 1 ? 1 : 0;
    i32 mission = gameSave.currLevel;
    // A level outside the table takes the last column, which keeps mission - 1 inside the row.
    if (mission < 1 || mission > GLOBE_MISSIONS)
        mission = GLOBE_MISSIONS;
    i32 country = globeHomeCountry[side][mission - 1];
    // The table may name a country that the loaded database does not have; country 0 stands in for
    // it.
    return country < countryCount ? country : 0;
}

int BriefAlloc_Global()
{
    globalInfo = (GlobalInfo*)AllocMem(sizeof(GlobalInfo), "GlobalInfo", __FILE__, __LINE__);
    if (!globalInfo)
        return 0;
    *globalInfo = GlobalInfo{};
    globalInfo->title = GameTextOf(TEXSTR_BRIEF2);
    return 1;
}

void BriefFree_Global()
{
    FreeMem(globalInfo);
    globalInfo = nullptr;
}

static void FreeGlobeFonts()
{
    FreePFont(globalInfo->titleFont);
    FreePFont(globalInfo->nameFont);
    globalInfo->titleFont = nullptr;
    globalInfo->nameFont = nullptr;
}

void BriefActivate_Global()
{
    GlobalInfo* g = globalInfo;
    // The page counts as active only after the last step below. If the country data fails to load,
    // the globe and fonts are freed here, because BriefDeactivate_Global returns early for an
    // inactive page.
    g->active = 0;
    g->titleFont = LoadPFont("qdata\\16x20.pfo");
    g->nameFont = LoadPFont("qdata\\8x12.pfo");
    LoadGlobe();
    if (!LoadCountryDatabase()) {
        FreeGlobe();
        FreeGlobeFonts();
        DebugPrintf("BriefActivate_Global: Could not load globe boundaries\n");
        return;
    }
    // A null mask map is allowed: FillCountry then does nothing and the sequence runs without
    // colours.
    g->maskMap = ReadMaskMap();
    g->state = GLOBE_STATE_SPIN;
    g->frame = 0;
    g->spinScale = 20.0f;
    // Needs countryCount, so it has to follow LoadCountryDatabase.
    g->homeCountry = GlobeHomeCountry();
    ReloadBriefBackground();
    g->active = 1;
}

void BriefDeactivate_Global()
{
    GlobalInfo* g = globalInfo;
    if (!g->active)
        return;
    FreeMem(g->maskMap);
    g->maskMap = nullptr;
    FreeGlobe();
    FreeCountryDatabase();
    g->active = 0;
    FreeGlobeFonts();
}

static void SpinGlobe()
{
    GlobalInfo* g = globalInfo;
    // Shrinks by a fifth each frame from 20 and reaches its floor of 0.3 in the 19th, so the globe
    // rushes in from 17 times its size and settles at 1.3, the scale at which UnrollGlobe takes
    // over.
    g->spinScale = std::max(g->spinScale * 0.8f, 0.3f);
    float s = g->spinScale + 1.0f;
    float k = (float)g->frame;
    float scale[16], turn[16], m[16];
    MatScale(scale, s, s, s);
    MatFromAngles(turn, 2.0f * k, -2.0f * k, 2.0f * k);
    MatMultiply(m, scale, turn);
    DrawGlobe(backBuffer, m, 100);
    if (++g->frame == SPIN_FRAMES) {
        g->state = GLOBE_STATE_UNROLL;
        g->frame = 0;
    }
}

static void UnrollGlobe()
{
    GlobalInfo* g = globalInfo;
    // Runs from 100 for the round globe to 0 for the flat map, with the scale easing from 1.3 to
    // 1: frame 50 gives 50 percent and 1.15. Frames 100 and 102 both draw the flat map.
    i32 percent = 100 - std::min<i32>(g->frame, 100);
    float s = (float)percent * 0.01f * 0.3f + 1.0f;
    float m[16];
    MatScale(m, s, s, s);
    DrawGlobe(backBuffer, m, percent);
    g->frame += 2;
    if (g->frame >= UNROLL_END) {
        // The flat map becomes the background on which the next states paint their country
        // colours.
        CopyViewport(backBuffer, briefBackground);
        g->state = GLOBE_STATE_TITLE;
        g->frame = 0;
    }
}

static int UpdateDrawingPass()
{
    GlobalInfo* g = globalInfo;
    switch (g->state) {
    case GLOBE_STATE_SPIN:
        SpinGlobe();
        break;
    case GLOBE_STATE_UNROLL:
        UnrollGlobe();
        break;
    case GLOBE_STATE_TITLE:
        if (TypeGlobeText(g->title)) {
            g->state = GLOBE_STATE_COUNTRIES;
            g->frame = 0;
            g->country = 0;
        }
        break;
    case GLOBE_STATE_COUNTRIES:
        PrintOnBackBuffer(g->titleFont, 10, 13, g->title);
        if (CycleCountries()) {
            g->state = GLOBE_STATE_ZOOM;
            g->frame = 0;
        }
        break;
    case GLOBE_STATE_ZOOM:
        // ZoomToCountry reports the end with 1, while this function has to return 0 for it.
        return !ZoomToCountry(0);
    default:
        break;
    }
    return 1;
}

int BriefUpdate_Global(i32 queryPass)
{
    GlobalInfo* g = globalInfo;
    if (!g->active)
        return 0;
    if (!queryPass && briefMiddleButton > 0 && briefMiddleButton < 100) {
        DrawBriefingButtons(briefPage);
        FlipScreen();
        DrawBriefingButtons(briefPage);
        SkipGlobePage();
        return 0;
    }
    if (!queryPass)
        return UpdateDrawingPass();
    if (g->state == GLOBE_STATE_ZOOM) {
        // The frame is still 0 in the query pass that follows the change to the zoom, so the
        // country colours are cleared away once, before the first zoom frame is drawn.
        if (g->frame == 0)
            ReloadBriefBackground();
        return ZoomToCountry(1);
    }
    return 1;
}
