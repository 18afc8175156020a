/*
 * Turns a callback's address back into its name: the header's kind lists are expanded into a table
 * of address and name pairs, searched from the front.
 */
#include "weapons/weapons.h"

struct WeaponCallbackNameType {
    void (*callback)();
    const char* name;
};

// JEEP in the fire family yields the address of WeaponFire_JEEP and the text "WeaponFire_JEEP".
// The cast address is only compared here, not called.
#define NAME_ENTRY(family, K) {reinterpret_cast<void (*)()>(family##K), #family #K},
#define NAME_WEAPON_DAMAGE(K) NAME_ENTRY(WeaponDamage_, K)
#define NAME_WEAPON_FIRE(K) NAME_ENTRY(WeaponFire_, K)
#define NAME_MISSILE_UPDATE(K) NAME_ENTRY(MissileUpdate_, K)
#define NAME_MISSILE_DRAW(K) NAME_ENTRY(MissileDraw_, K)
#define NAME_LAUNCHER_DRAW(K) NAME_ENTRY(LauncherDraw_, K)
#define NAME_LAUNCHER_PANEL_DRAW(K) NAME_ENTRY(LauncherPanelDraw_, K)
static const WeaponCallbackNameType weaponCallbackNames[] = {
    WEAPON_DAMAGE_KINDS(NAME_WEAPON_DAMAGE) WEAPON_FIRE_KINDS(NAME_WEAPON_FIRE)
        MISSILE_UPDATE_KINDS(NAME_MISSILE_UPDATE) MISSILE_DRAW_KINDS(NAME_MISSILE_DRAW)
            LAUNCHER_DRAW_KINDS(NAME_LAUNCHER_DRAW) LAUNCHER_PANEL_DRAW_KINDS(NAME_LAUNCHER_PANEL_DRAW)};

const char* WeaponCallbackName(void (*callback)())
{
    for (const WeaponCallbackNameType& entry : weaponCallbackNames)
        if (entry.callback == callback)
            return entry.name;
    return nullptr;
}
