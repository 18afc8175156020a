// Stand-in until the particles are built: ships leave no wake.
#include "weapons/particles.h"

void EmitShipWake(UnitType*)
{
}
