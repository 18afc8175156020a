/*
 * Holds the one shared table of view hooks, whose entries start null, and so empty.
 */
#include "render/viewlayers.h"

ViewLayersType viewLayers;
