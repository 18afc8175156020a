#include "game/record.h"

char recordFileName[256];
