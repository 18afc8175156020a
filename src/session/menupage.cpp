/*
 * Holds the main menu's shared state, zeroed at start: no page shown.
 */
#include "session/menupage.h"

i32 menuFrame;
i32 menuPage;
i8 menuNextMode;
