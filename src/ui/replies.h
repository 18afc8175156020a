// The voice replies of the local player's units to an order and to being
// selected.
#pragma once

struct UnitType;

// Voice replies to an order (game thread) and to a selection (window
// thread), for the local player's units.
void PlayOrderAcknowledge(UnitType* unit);
void PlaySelectAcknowledge(UnitType* unit);
// Forgets when the last order reply was spoken.
void ResetOrderReplies();
