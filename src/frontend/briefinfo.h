// The briefing script page's state record and the records that hang off
// it: the timed effects of a script, the icons on the satellite map and the
// border pictures. Times are ticks of the page, 30 to the second.
#pragma once

#include "host/display.h"
#include "platform/streamsample.h"
#include "platform/vbk/vbksound.h"
#include "render/engine.h"
#include "render/raster/pelvane.h"

struct PFontType;
struct SfxIndexEntryType;

enum : int {
    BRIEF_TICKS_PER_SECOND = 30,
    BRIEF_EFFECT_NAME_SIZE = 256,
    BRIEF_SOUND_NAME_SIZE = 128,
    BRICON_NAME_SIZE = 32,
    BRIEF_BORDER_NAME_SIZE = 16,
    BRIEF_BORDER_SLOTS = 32,
    BRICON_CELL_COUNT = 10,
    BRICON_LABEL_WIDTH = 128,
    BRICON_LABEL_HEIGHT = 14,
    BRICON_LABEL_BUFFERS = 2,
    BRIEF_DISSOLVE_SIZE = 50000,
};

enum BriefEffectKind : u8 {
    BEF_IMAGE,
    BEF_PLAYSOUND,
    BEF_BACKGROUND,
    BEF_SHOWMAP,
    BEF_HIDEMAP,
    BEF_SCROLLMAP,
    BEF_ZOOMMAP,
    BEF_FIXBACKGROUND,
    BEF_TEXT,
    BEF_SHOWICON,
    BEF_HIDEICON,
    BEF_SHOWLABEL,
    BEF_HIDELABEL,
    BEF_FLASHICON,
    BEF_LEVELVIEW,
    BEF_LOCKDISPLAY,
    BEF_UNLOCKDISPLAY,
    BEF_CAPTION,
    BEF_FINISH,
    BEF_CREATEUNIT,
    BEF_DELETEUNIT,
    BEF_MOVEUNIT,
    BEF_TINTAREA,
    BEF_MAGNIFYAREA,
    BEF_VIDEO,
    BEF_UNKNOWN, // a kind name the reader does not know
};

enum BriefTransition : i32 {
    BTRANS_NONE = -1, // the script gives none
    BTRANS_INSTANT,
    BTRANS_SLIDELEFT,
    BTRANS_SLIDERIGHT,
    BTRANS_SLIDETOP,
    BTRANS_SLIDEBOTTOM,
    BTRANS_DISOLVE,
    BTRANS_FADE,
    BTRANS_HSHUTTER,
    BTRANS_VSHUTTER,
    BTRANS_GREENBLOCK,
    BTRANS_UNKNOWN,
};

// Icon cells: blue1..blue5 are 0..4, red1..red5 are 5..9; 10 has no cell.
enum : u8 { BRICON_BLUE1 = 0, BRICON_RED1 = 5, BRICON_UNKNOWN_COLOUR = 10 };

struct BriefTransitionStateType {
    i32 kind; // BriefTransition
    u8 done;
    u8 direction; // 0 on, 1 off
    i32 progress;
    i32 step;
};

struct BrIcon;
struct BriefBorderType;

struct BriefingEffectType {
    u8 kind;   // BriefEffectKind
    u8 begun;  // its first tick has run
    i32 start; // -1 once finished
    i32 duration;
    i32 elapsed;
    i32 layer; // higher layers come first in the ring
    char name[BRIEF_EFFECT_NAME_SIZE];
    HostSurfaceType* surface;
    VbkSampleType sample; // owned by playsound effects only
    BrIcon* icon;
    HostSurfaceType* targetSurface;
    i32 colourKey; // -1 opaque; a zoom's view size; a flash's scale
    i32 x, y;
    i32 red, green, blue;
    BriefTransitionStateType onTransition;
    BriefTransitionStateType offTransition;
    i32 width, height;
    BriefBorderType* border;
    char* text;
    char** lines;
    i32 phase;
    i32 lineCount;
    VbkSampleType soundFx;
    u8 soundFxLoop;
    char soundFxName[BRIEF_SOUND_NAME_SIZE];
    // Three reals of a camera, or the integers of a unit effect.
    union {
        float camera[3];
        i32 unit[3];
    } startVector, endVector;
    float startFocus[3];
    float endFocus[3];
    i32 startPause;
    i32 endPause;
    u32 flags;
    i32 unitType;
    i32 allegiance;
    BriefingEffectType* next;
    BriefingEffectType* prev;
    SfxIndexEntryType* streamEntry;
    StreamingSampleType stream;
};

struct BrIcon {
    u8 colour;
    u8 visible;
    u8 labelVisible;
    i32 x, y; // world coordinates
    char name[BRICON_NAME_SIZE];
    char label[BRICON_NAME_SIZE];
    u16* labelBuffers[BRICON_LABEL_BUFFERS]; // 128 x 14 pixels each
    TextureType labelTextures[BRICON_LABEL_BUFFERS];
    BrIcon* next;
    BrIcon* prev;
};

struct BriefBorderType {
    HostSurfaceType* surface;
    char name[BRIEF_BORDER_NAME_SIZE];
};

// One caption picture of the column beside the map; the root node has no
// surface and keeps the column's top edge (viewport y) in height.
struct CapSurfChain {
    HostSurfaceType* surface; // 200 pixels wide
    i32 height;
    CapSurfChain* next;
    CapSurfChain* prev;
};

// The view globals as the page found them.
struct SavedViewType {
    ViewRectType viewRect, screenWindow;
    i32 viewWidth, viewHeight;
    i32 viewCentreX, viewCentreY;
    float cameraDistance;
};

// The script page's states; 1 is not used.
enum : i32 { BRIEF_STATE_START = 0, BRIEF_STATE_OPENING = 2, BRIEF_STATE_RUNNING = 3, BRIEF_STATE_CLOSING = 4 };

struct BriefInfo {
    i32 active;
    HostSurfaceType* satelliteMap; // its top-left 370 x 370 pixels are the whole map
    i32 state;
    i32 pageStep;               // ticks in the current state
    i32 tick;                   // the script clock
    i32 viewX, viewY, viewSize; // world centre of the map window, world width across 370 pixels
    i32 targetX, targetY, targetSize;
    PFontType* titleFont;
    const char* titleText;
    i32 mosaicBlock;
    BriefingEffectType* effectRoot;
    i32 effectCount;
    BriefBorderType borders[BRIEF_BORDER_SLOTS];
    i32 borderCount;
    u16* iconPixels;
    BrIcon* iconRoot;
    TextureType iconCells[BRICON_CELL_COUNT];
    i32 captionLineHeight;
    PFontType* captionFont; // titleFont again
    u8* dissolveTable;      // BRIEF_DISSOLVE_SIZE bytes
    SavedViewType savedView;
    i32 mapHidden;
    i32 nextCaption; // game-text number of the next caption
    i32 openScale;   // 1000 down to 0 while the map opens
    i32 openX, openY;
    i32 mapIdleTicks;
    CapSurfChain* captions;
    i32 captionScroll;
};

// The record of the running briefing, or null.
extern BriefInfo* briefInfo;
