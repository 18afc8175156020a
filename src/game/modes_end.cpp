/*
 * Closes a mission that has ended. Idle_EndGame settles the campaign step first, then takes the
 * game's state down, then picks the next gameMode. The order matters because the campaign step
 * reads player records, and the takedown calls FreePlayers.
 */
#include "game/modes_game.h"

#include "ai/ai.h"
#include "frontend/menu.h"
#include "session/campaign.h"
#include "session/dx_play.h"
#include "session/gamemsg.h"
#include "game/gamethread.h"
#include "session/globals.h"
#include "game/handover.h"
#include "session/mode.h"
#include "session/players.h"
#include "orders/globaleffects.h"
#include "orders/units.h"
#include "platform/cdaudio.h"
#include "platform/debug.h"
#include "render/devtex.h"
#include "render/flash.h"
#include "render/texcache.h"
#include "ui/chat.h"
#include "session/mailbox.h"
#include "ui/input.h"
#include "ui/selection.h"
#include "ui/sidebar.h"
#include "weapons/animfx.h"
#include "weapons/particles.h"
#include "weapons/missiles.h"
#include "render/weather.h"
#include "world/level.h"
#include "world/mission.h"
#include "world/sounds.h"
#include "world/units.h"

// A campaign mission won against the computer leads straight on to the
// next one, until the last mission is behind.
static void MoveCampaignOn(int won)
{
    if (won && networkGame == 0) {
        u8 secondaryMet = (u8)EvalCondition(missionPlayers[localPlayer].secondary);
        AdvanceCampaign(secondaryMet);
        FormatCampaignMapName(campaignMapName, sizeof(campaignMapName), localPlayerRecord->hardwareType,
                              gameSave.currLevel);
        missionIndex++;
        gameMode = GAMEMODE_BEGINGAME;
    }
    // Overrides the GAMEMODE_BEGINGAME set above: currLevel has already advanced here, so winning
    // the mission numbered CAMPAIGN_LAST_MISSION leads to the menu, as any network game does.
    if (networkGame > 0 || gameSave.currLevel > CAMPAIGN_LAST_MISSION)
        gameMode = GAMEMODE_MAINMENU;
}

// The game thread may still run, paused, when a finished mission ends.
static void TakeGameDown()
{
    // The thread has to be stopped before the lists and the level it works on are freed below.
    StopGameThreadAndWait();
    StopCDaudio();
    StopWeather();
    ShutdownDisplayState();
    ShutdownNetwork();
    FreeParticles();
    ShutdownAI(0);
    ResetMissileList();
    FreeUnitList();
    FreeAnimFX();
    FreeUnitGroups();
    FreeEMail();
    EndCLUTFlashes();
    FreeTileTextureCache();
    FreeLevel(&level);
    ShutdownSidebar();
    EndLevel();
    FreePlayers();
    RestartDPlay();
}

u32 Idle_EndGame(u32 entered)
{
    (void)entered;
    DebugPrintf("In ENDGAME...\n");
    alliancePanelOpen = 0;
    FlushVRAMTextureCache();
    RemoveAllAmbientSounds();
    DeleteAllGlobalEffects();
    // Read into a local while the player record still exists; it is needed again after
    // TakeGameDown.
    int won = localPlayerRecord && localPlayerRecord->complete;
    MoveCampaignOn(won);
    TakeGameDown();
    // After a win the mode chosen by MoveCampaignOn stands. Otherwise a play-back ends the
    // program's run, and a restart request begins the mission again.
    if (won)
        return 0;
    if (recordMode == RECORD_PLAYBACK) {
        gameMode = GAMEMODE_SHUTDOWN;
        return 1;
    }
    gameMode = restartRequest ? GAMEMODE_BEGINGAME : GAMEMODE_MAINMENU;
    return 0;
}
