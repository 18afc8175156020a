// The weapons' layers of the battle view: the fragments, missiles and
// effect animations among the objects, the effects over units, the
// missiles' light on the landscape, and the particles drawn into the view.
#pragma once

// Hands the layers to the view; Shutdown takes them back.
void InitWeaponLayers();
void ShutdownWeaponLayers();
