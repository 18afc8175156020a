#include "world/sites.h"

// Stand-in until the harbour points are read: harbours stay where the map
// put them.
void SnapHarbours()
{
}
