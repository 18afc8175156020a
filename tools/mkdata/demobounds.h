// The boundary files of the demo maps, from the same description as the
// maps: land classes inside the land (water cut out), ships inside the
// water, hovercraft and landing craft anywhere, harbour points on the shore
// facing the water.
#pragma once

#include "demomaps.h"

#include <string>
#include <vector>

// The ".bnd" file of a demo map, unpacked.
std::vector<u8> MakeDemoBoundaries(const DemoMapType& map);
// The map's name with ".bnd.fla" in place of ".krm.fla".
std::string DemoBoundaryFileName(const DemoMapType& map);
// Writes the packed boundary file beside the map; 1 on success.
int WriteDemoBoundaries(const std::string& root, const DemoMapType& map);
