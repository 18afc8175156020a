#include "staging/staging.h"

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
