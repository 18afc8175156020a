// Stand-in until the session set-up is built: forgets the session's transport.
#include "game/dx_play.h"
#include "staging/staging.h"

void CloseSession()
{
    netTransport = nullptr;
}
