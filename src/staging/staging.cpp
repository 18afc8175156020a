#include "staging/staging.h"

#include "game/dx_play.h"

// Stand-in until staging is built: there is no staging data to save.
void SaveStagingArea()
{
}

// Stand-in until staging is built: forgets the session's transport.
void CloseSession()
{
    netTransport = nullptr;
}
