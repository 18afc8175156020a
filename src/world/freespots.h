// Free spots for units, and units stuck inside boundaries.
#pragma once

// Removes every unit the map placed inside a boundary of its class.
void RemoveTrappedUnits();
