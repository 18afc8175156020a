/*
 * Gathers seven render functions into one constant table, so callers can reach them through
 * unitRowLook.
 */
#include "unitinfo/rowlook.h"

#include "render/anim.h"
#include "render/fobject.h"
#include "render/qmt3d.h"

const UnitRowLookType unitRowLook = {
    qmtFindObject,  CreateAnimatedComponent,  loadDivazAnim,        MakeFakeObject,
    FreeFlatObject, SelectCycledTextureFrame, CheckWeaponMountPoly,
};
