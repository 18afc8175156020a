#include "game/gamesave.h"

// Stand-in until save games are built: no slot names are read.
void ReadSaveSlotNames()
{
}
