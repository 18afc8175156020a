#include "ui/sidebar.h"

i32 defconLevel;
i32 sidebarState[SIDEBAR_STATE_WORDS];
