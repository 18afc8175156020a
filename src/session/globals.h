// The global settings record: fixed defaults, a few set by the command line.
#pragma once

#include "platform/types.h"

#include <atomic>

enum : int { LANGUAGE_NAME_SIZE = 16, OPTION_COUNT = 7 };

enum LanguageIndex : u8 {
    LANGUAGE_ENGLISH,
    LANGUAGE_FRENCH,
    LANGUAGE_GERMAN,
    LANGUAGE_ITALIAN,
    LANGUAGE_SPANISH,
    LANGUAGE_DUTCH,
    LANGUAGE_COUNT
};

enum RecordMode : u8 { RECORD_OFF, RECORD_RECORD, RECORD_PLAYBACK };

extern char languageName[LANGUAGE_NAME_SIZE];
extern u8 languageIndex;

extern u8 appPaused;
extern u8 gouraud;
extern u8 wireframe;
extern u8 textures;
extern u8 dither;
extern u8 playMovies;
extern i32 playAreaWidth;
// The game thread clears it when the local player is out; the view reads it.
extern std::atomic<u8> fogOfWar;
extern u8 cdAudio;
extern u8 rasterising;
extern i8 hackSpeed;
extern i32 gameSpeed;
extern u8 alphaMasking;
extern u8 textureFiltering;
extern u8 deviceProfile;
extern u8 hardware3D;
extern u8 wideZoom;

// Set by the window thread while a panel holds the game thread; the game
// thread reads it every frame.
extern std::atomic<u8> modalPanel;
extern u8 loadSlotPending;
extern u8 skipBriefing;
// The briefing's fly-through over the level, and its viewfinder; nothing
// in play sets them.
extern u8 levelViewSwitch;
extern u8 viewfinderSwitch;
// Whether the game's interface is shown; play-back sets it on the game
// thread from the recording while the window thread draws by it.
extern std::atomic<u8> interfaceShown;
extern u8 recordMode;
extern u8 debugLog;
extern u8 noCrt;
extern u8 dropTestMessages;
extern i32 networkGame;
// A network game's most units a player may have, and the percentage of a
// sold building's cost refunded.
extern i32 unitLimit;
extern i32 sellPercent;
// What the staging hands over to a network game: the chosen map's fog
// colour bytes, the game's player count and the count the map's session
// listed.
extern u8 networkMapFog[3];
extern u8 networkPlayerCount;
extern u8 mapRecommendedPlayers;
extern i32 optionValues[OPTION_COUNT];
extern i32 lockLatency[2];

// Developer switches.
extern u8 messageLog;
extern u8 objectiveMessages;
extern u8 cheatKeys;
extern u8 debugKeys;
extern u8 developerSwitch;
extern u8 consoleKey;
extern u8 testMallocs;
extern u8 showResources;
extern u8 clearViewEveryFrame;
extern i8 boundaryDisplayClass;
extern u8 debugOverlays;
extern u8 noViewFill;
extern u8 showUnitActions;
extern u8 showUnitFlags;
extern u8 showAIStates;
extern u8 showMissionFlags;
extern u8 showHitPoints;
extern u8 showUnitTypes;
extern u8 showObjectRadii;
extern u8 showAILists;
extern u8 showGenPoints;
extern u8 showUnitBytes;
extern u8 showObjectBounds;
extern u8 allTeamTextures;

// The processor's speed in MHz as start-up measured it; 0 unknown.
extern i32 cpuSpeed;

// Puts the settings and switches back to their defaults.
void SetGlobalDefaults();
