#include "staging/staging.h"

#include "game/dx_play.h"

u8 networkMapFog[3];
u8 networkPlayerCount;
u8 mapRecommendedPlayers;
u8 allowAlliances;

// Stand-ins until staging is built: there is no staging data to set up,
// load or save.
void InitStagingData()
{
}

void LoadStagingArea()
{
}

void SaveStagingArea()
{
}

// Stand-in until staging is built: forgets the session's transport.
void CloseSession()
{
    netTransport = nullptr;
}
