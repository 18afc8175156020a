#include "staging/staging.h"

// Stand-in until staging is built: there is no staging data to save.
void SaveStagingArea()
{
}
