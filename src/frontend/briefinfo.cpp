/*
 * Defines the pointer through which effect handlers share the page's state.
 */
#include "frontend/briefinfo.h"

BriefInfo* briefInfo;
