/*
 * Gives callers a MakeCrater that returns without changing anything.
 */
#include "weapons/craters.h"

void MakeCrater(i32, i32, i32, i32)
{
}
