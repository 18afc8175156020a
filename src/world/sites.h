// Building sites and harbours.
#pragma once

// Moves every harbour the map placed onto its nearest harbour point.
void SnapHarbours();
