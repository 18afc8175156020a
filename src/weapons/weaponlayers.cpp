/*
 * Plugs the weapons' drawing and lighting functions into the view's table of function pointers,
 * through which the view reaches them. Among the weapon faces, fragments are queued first, then
 * missiles, then effect animations. Shutdown sets the same pointers back to null.
 */
#include "weapons/weaponlayers.h"

#include "render/viewlayers.h"
#include "weapons/animfx.h"
#include "weapons/fragments.h"
#include "weapons/missiles.h"
#include "weapons/particles.h"

static void QueueWeaponFaces()
{
    DrawFragments();
    DrawMissiles();
    DrawAnimFX();
}

void InitWeaponLayers()
{
    viewLayers.queueWeapons = QueueWeaponFaces;
    viewLayers.queueDischarge = DrawDevastatorArcs;
    viewLayers.queueRepairSpanner = DrawRepairSpanner;
    viewLayers.queueDemoPack = DrawDemoPack;
    viewLayers.lightLandscape = LightMissiles;
    viewLayers.unlightLandscape = UnlightMissiles;
    viewLayers.drawParticles = DrawParticles;
}

void ShutdownWeaponLayers()
{
    viewLayers.queueWeapons = nullptr;
    viewLayers.queueDischarge = nullptr;
    viewLayers.queueRepairSpanner = nullptr;
    viewLayers.queueDemoPack = nullptr;
    viewLayers.lightLandscape = nullptr;
    viewLayers.unlightLandscape = nullptr;
    viewLayers.drawParticles = nullptr;
}
