#include "world/freespots.h"

// Stand-in until the boundary queries are built: no unit counts as trapped.
void RemoveTrappedUnits()
{
}
