/*
 * Runs the script page as a small state machine kept in briefInfo. BriefActivate_Script loads the
 * fonts, borders and script and saves the view; BriefDeactivate_Script frees them and restores it.
 * In between, BriefUpdate_Script is called for a query pass and a drawing pass. The drawing pass
 * moves the state from start through opening and running to closing, and the query pass draws the
 * map beneath a running page. Captions hang on a ring whose root is no caption itself but holds
 * the top edge of the column.
 */
#include "frontend/briefpage.h"

#include "frontend/briefborders.h"
#include "frontend/briefdraw.h"
#include "frontend/briefing.h"
#include "frontend/briefeffects.h"
#include "frontend/briefglobe.h"
#include "frontend/briefhandlers.h"
#include "frontend/briefinfo.h"
#include "frontend/briefmap.h"
#include "frontend/briefsat.h"
#include "frontend/briefscript.h"
#include "frontend/briefstatic.h"
#include "frontend/bricons.h"
#include "session/campaign.h"
#include "session/handover.h"
#include "session/players.h"
#include "platform/debug.h"
#include "platform/gametext.h"
#include "platform/mem.h"
#include "platform/pfont.h"
#include "platform/random.h"
#include "platform/ringlist.h"
#include "platform/textstr.h"
#include "platform/vbk/vbksurface.h"
#include "render/lscape.h"
#include "render/texcache.h"
#include "ui/input.h"
#include "ui/selection.h"
#include "world/level.h"

enum : i32 {
    CAPTION_X = 402,
    CAPTION_WIDTH = 200,
    CAPTION_GAP = 9,
    CAPTION_COLUMN_TOP = 439,
    OPENING_MOSAIC = 31,
    CLOSING_FRAMES = 20,
    SCRIPT_PATH_SIZE = 256,
};

static const char titleFontName[] = "qdata\\8x12.pfo";

int AllocBriefInfo()
{
    briefInfo = (BriefInfo*)AllocMem(sizeof(BriefInfo), "BriefInfo", __FILE__, __LINE__);
    if (!briefInfo) {
        DebugPrintf("AllocBriefInfo: Out of memory (%d bytes)\n", (int)sizeof(BriefInfo));
        return 0;
    }
    // The zeroed block makes the active flag 0 and the pointers null, which BriefDeactivate_Script
    // and the caption functions test before they use them.
    std::memset(briefInfo, 0, sizeof(BriefInfo));
    briefInfo->titleText = GameTextOf(TEXSTR_BRIEF1);
    return 1;
}

void FreeBriefInfo()
{
    if (briefInfo)
        FreeMem(briefInfo);
    briefInfo = nullptr;
}

CapSurfChain* AddCapSurf(HostSurfaceType* surface)
{
    // The surface belongs to this function from the call on: it ends up either in the ring or
    // released, so the caller must not release it after a null result.
    CapSurfChain* node = (CapSurfChain*)AllocMem(sizeof(CapSurfChain), "CapSurfChain", __FILE__, __LINE__);
    HostSurfaceDescType desc = {};
    desc.size = SURFACE_DESC_SIZE;
    if (!node || !briefInfo->captions || HostGetSurfaceDesc(surface, &desc) != HDD_OK) {
        DebugPrintf("AddCapSurf: Could not keep the caption\n");
        if (node)
            FreeMem(node);
        releaseSurface(surface);
        return nullptr;
    }
    node->surface = surface;
    node->height = (i32)desc.height;
    LinkAtTail(briefInfo->captions, node);
    return node;
}

void FreeCapSurf(CapSurfChain* node)
{
    // Unlinking comes first because the neighbours still point at the node until then.
    UnlinkFromRing(node);
    if (node->surface)
        releaseSurface(node->surface);
    FreeMem(node);
}

void DrawCapSurfChain()
{
    briefViewport = BRIEF_VIEWPORT_DEFAULT;
    CapSurfChain* root = briefInfo->captions;
    if (!root)
        return;
    // The root's height field is the top edge of the column, not a picture height. With a top of
    // 439 and captions 30 and 12 high, the first is drawn at 439 and the second at 439 + 30 + 9 =
    // 478, both moved down by BRIEF_VIEW_TOP.
    i32 y = root->height;
    for (CapSurfChain* node = root->next; node != root; node = node->next) {
        BlitToBriefViewport(node->surface, 0, 0, CAPTION_WIDTH, node->height, CAPTION_X, y + BRIEF_VIEW_TOP, 0);
        y += node->height + CAPTION_GAP;
    }
}

static void MakeCaptionRoot()
{
    // Without a root the page still runs: AddCapSurf then refuses captions and DrawCapSurfChain
    // returns early.
    briefInfo->captions = NewRingRoot<CapSurfChain>("CapSurfChain root");
    if (!briefInfo->captions)
        DebugPrintf("BriefActivate_Script: Out of memory for the caption column\n");
    else
        briefInfo->captions->height = CAPTION_COLUMN_TOP;
    briefInfo->captionScroll = 0;
}

static void FreeCaptions()
{
    CapSurfChain* root = briefInfo->captions;
    if (!root)
        return;
    // FreeCapSurf unlinks the node, so root->next moves on by itself until the root points at
    // itself. The root has no surface to release and is freed directly.
    while (root->next != root)
        FreeCapSurf(root->next);
    FreeMem(root);
    briefInfo->captions = nullptr;
}

static void MakeDissolveTable()
{
    briefInfo->dissolveTable = (u8*)AllocMem(BRIEF_DISSOLVE_SIZE, "disolvernd", __FILE__, __LINE__);
    if (!briefInfo->dissolveTable) {
        DebugPrintf("BriefActivate_Script: Out of memory (%d bytes)\n", BRIEF_DISSOLVE_SIZE);
        return;
    }
    // One random byte from 0 to 255 for each entry, drawn anew at each activation.
    for (i32 i = 0; i < BRIEF_DISSOLVE_SIZE; i++)
        briefInfo->dissolveTable[i] = (u8)(VisualRandom(256) & 0xFF);
}

// The first caption of the mission, or a number that names no text for a
// mission outside the campaign.
static i32 FirstCaption()
{
    i32 side = players[1].hardwareType == 0 ? 0 : 1;
    i32 mission = gameSave.currLevel;
    if (mission < 1 || mission > BRIEF_CAMPAIGN_MISSIONS)
        return GAMETEXT_COUNT;
    // Mission numbers start at 1 and the table at 0: mission 3 of the first row starts at text
    // 653. ReadCaption counts on from there.
    return captionTextIds[side][mission - 1];
}

static void LoadScript()
{
    char name[SCRIPT_PATH_SIZE];
    FormatMapFileName(name, sizeof(name), "maps\\%s.bri");
    DebugPrintf("Loading briefing script '%s'...\n", name);
    LoadBriefingScript(name);
}

// The fields are filled by position, so their order here has to follow SavedViewType.
static void SaveView(SavedViewType* saved)
{
    *saved = {viewRect, screenWindow, viewWidth, viewHeight, viewCentreX, viewCentreY, cameraDistance};
}

static void RestoreView(const SavedViewType& saved)
{
    viewRect = saved.viewRect;
    screenWindow = saved.screenWindow;
    viewWidth = saved.viewWidth;
    viewHeight = saved.viewHeight;
    viewCentreX = saved.viewCentreX;
    viewCentreY = saved.viewCentreY;
    cameraDistance = saved.cameraDistance;
}

static void BuildDisplayCopies()
{
    HandOverDisplayStateNow();
    ProcessNewDisplayState();
    FollowSelectedUnit();
}

void BriefActivate_Script()
{
    BriefInfo* b = briefInfo;
    b->satelliteMap = nullptr;
    b->state = BRIEF_STATE_START;
    b->pageStep = 0;
    // Effects, icons and borders are set up before LoadScript, because reading the script makes
    // effects and icons and looks borders up by name.
    InitBriefingEffects();
    InitBrIcons();
    LoadBorders();
    b->titleFont = LoadPFont(titleFontName);
    // Both names share one font, so deactivation frees it once and clears both pointers.
    b->captionFont = b->titleFont;
    b->captionLineHeight = b->titleFont ? (i32)b->titleFont->height : 0;
    MakeDissolveTable();
    // This must be set before LoadScript, since a caption takes its text number from it while the
    // script is read.
    b->nextCaption = FirstCaption();
    LoadScript();
    // Saved before the page does its own view work, so that RestoreView brings back the state from
    // before the briefing.
    SaveView(&b->savedView);
    BuildDisplayCopies();
    b->mapHidden = 0;
    b->active = 1;
    b->tick = 0;
    ShowWholeMap(&b->viewX, &b->viewY, &b->viewSize);
    ShowWholeMap(&b->targetX, &b->targetY, &b->targetSize);
    MakeCaptionRoot();
}

void BriefDeactivate_Script()
{
    BriefInfo* b = briefInfo;
    // The active flag makes a second call, or one without an activation, do nothing.
    if (!b || !b->active)
        return;
    b->active = 0;
    StopBriefingVideo();
    FreeCaptions();
    if (b->titleFont)
        FreePFont(b->titleFont);
    b->titleFont = b->captionFont = nullptr;
    if (b->dissolveTable)
        FreeMem(b->dissolveTable);
    b->dissolveTable = nullptr;
    FreeBorders();
    FreeBrIcons();
    FreeBriefingEffects();
    if (b->satelliteMap)
        releaseSurface(b->satelliteMap);
    b->satelliteMap = nullptr;
    ShadeLevelPalettes();
    SeedTileTextureCache();
    RestoreView(b->savedView);
}

void DrawClosingStatic()
{
    briefInfo->pageStep++;
    WhiteNoiseSurface(backBuffer, BRIEF_VIEW_LEFT, BRIEF_VIEW_TOP, BRIEF_VIEW_WIDTH, BRIEF_VIEW_HEIGHT);
}

static void StartOpening()
{
    BriefInfo* b = briefInfo;
    b->state = BRIEF_STATE_OPENING;
    b->pageStep = 0;
    b->mosaicBlock = OPENING_MOSAIC;
    b->openX = globePointX;
    b->openY = globePointY;
    b->openScale = MAP_OPEN_SCALE;
}

static void Open()
{
    // Called once for each drawing pass until OpenSatMap reports that the map is open; the state
    // stays at opening until then.
    if (!OpenSatMap())
        return;
    briefInfo->state = BRIEF_STATE_RUNNING;
    briefInfo->pageStep = 0;
    briefInfo->mapIdleTicks = 0;
}

static void RunBackground()
{
    ProcessBackgroundEffects();
    if (!briefInfo->mapHidden)
        PlotSatMap();
}

static void RunTick()
{
    DrawBrIcons();
    DrawCapSurfChain();
    // The result is 0 once no effect is left running. This frame is still finished, and the static
    // starts with the next drawing pass.
    int running = ProcessEffects();
    DrawBlinkDot();
    briefInfo->tick++;
    if (!running) {
        briefInfo->state = BRIEF_STATE_CLOSING;
        briefInfo->pageStep = 0;
    }
}

static int QueryPass()
{
    switch (briefInfo->state) {
    case BRIEF_STATE_RUNNING:
        // The map is drawn here, in the query pass, so that the icons, captions and effects of the
        // drawing pass land on top. The 0 keeps the caller from copying the background over it.
        RunBackground();
        return 0;
    case BRIEF_STATE_CLOSING:
        return 0;
    default:
        return 1;
    }
}

static int DrawingPass()
{
    switch (briefInfo->state) {
    case BRIEF_STATE_START:
        StartOpening();
        return 1;
    case BRIEF_STATE_OPENING:
        Open();
        return 1;
    case BRIEF_STATE_RUNNING:
        RunTick();
        return 1;
    case BRIEF_STATE_CLOSING:
        // pageStep is 0 on entering this state and DrawClosingStatic adds 1, so 20 frames of
        // static are drawn and the next drawing pass returns 0.
        if (briefInfo->pageStep == CLOSING_FRAMES)
            return 0;
        DrawClosingStatic();
        return 1;
    default:
        return 1;
    }
}

int BriefUpdate_Script(i32 queryPass)
{
    // An inactive page answers 1 in both passes, which does not count as an ended page.
    if (!briefInfo || !briefInfo->active)
        return 1;
    return queryPass ? QueryPass() : DrawingPass();
}
