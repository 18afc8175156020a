/*
 * Defines the shared hook table, whose entries start out null.
 */
#include "world/aihooks.h"

AIUnitHooksType aiUnitHooks;
