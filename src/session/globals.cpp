/*
 * Holds the program-wide settings and developer switches as plain variables, with atomics for a
 * few that threads share. They start at zero, so SetGlobalDefaults has to run before settings from
 * elsewhere are applied; a later call would overwrite those.
 */
#include "session/globals.h"

#include "platform/datafile.h"

// SetGlobalDefaults leaves the language name and index alone.
char languageName[LANGUAGE_NAME_SIZE];
u8 languageIndex;

i32 cpuSpeed;

u8 appPaused;
u8 gouraud;
u8 wireframe;
u8 textures;
u8 dither;
u8 playMovies;
i32 playAreaWidth;
std::atomic<u8> fogOfWar;
u8 cdAudio;
u8 rasterising;
i8 hackSpeed;
i32 gameSpeed;
u8 alphaMasking;
u8 textureFiltering;
u8 deviceProfile;
u8 hardware3D;
u8 wideZoom;

std::atomic<u8> modalPanel;
u8 loadSlotPending;
u8 skipBriefing;
u8 levelViewSwitch;
u8 viewfinderSwitch;
std::atomic<u8> interfaceShown;
u8 recordMode;
u8 debugLog;
u8 noCrt;
u8 dropTestMessages;
// Not touched by SetGlobalDefaults, and neither are the map fog, the two player counts and
// optionValues below, so their values survive a reset.
i32 networkGame;
i32 unitLimit;
i32 sellPercent;
u8 networkMapFog[3];
u8 networkPlayerCount;
u8 mapRecommendedPlayers;
i32 optionValues[OPTION_COUNT];
i32 lockLatency[2];

u8 messageLog;
u8 objectiveMessages;
u8 cheatKeys;
u8 debugKeys;
u8 developerSwitch;
u8 consoleKey;
u8 testMallocs;
u8 showResources;
u8 clearViewEveryFrame;
i8 boundaryDisplayClass;
u8 debugOverlays;
u8 noViewFill;
u8 showUnitActions;
u8 showUnitFlags;
u8 showAIStates;
u8 showMissionFlags;
u8 showHitPoints;
u8 showUnitTypes;
u8 showObjectRadii;
u8 showAILists;
u8 showGenPoints;
u8 showUnitBytes;
u8 showObjectBounds;
u8 allTeamTextures;

// Assigns the variables one by one without a lock, so another thread may see some defaults already
// in place and others not yet. A new setting needs a line here if a reset is to restore it.
void SetGlobalDefaults()
{
    appPaused = 0;
    gouraud = 1;
    wireframe = 0;
    textures = 1;
    dither = 1;
    playMovies = 1;
    playAreaWidth = 486;
    fogOfWar = 1;
    cdAudio = 1;
    rasterising = 1;
    hackSpeed = 1;
    gameSpeed = 4;
    unitLimit = 200;
    sellPercent = 50;
    alphaMasking = 1;
    textureFiltering = 0;
    deviceProfile = 0;
    hardware3D = 0;
    wideZoom = 0;
    modalPanel = 0;
    loadSlotPending = 0;
    skipBriefing = 0;
    levelViewSwitch = viewfinderSwitch = 0;
    interfaceShown = 0;
    recordMode = RECORD_OFF;
    debugLog = 0;
    noCrt = 0;
    dropTestMessages = 0;
    lockLatency[0] = lockLatency[1] = 0;

    messageLog = objectiveMessages = cheatKeys = debugKeys = developerSwitch = consoleKey = 0;
    testMallocs = showResources = clearViewEveryFrame = 0;
    boundaryDisplayClass = 0;
    debugOverlays = noViewFill = showUnitActions = showUnitFlags = showAIStates = 0;
    showMissionFlags = showHitPoints = showUnitTypes = showObjectRadii = showAILists = 0;
    showGenPoints = showUnitBytes = showObjectBounds = allTeamTextures = 0;
}
