// A player of the real program in this process: the program starts
// headless on its root (with its debug log), and a script of window
// messages plays into its message queue. The screens it passes are
// printed as the program's log shows them.
//
// Script, one step a line ('#' starts a comment):
//   do ACTIONS until TEXT   the actions every half second until TEXT is logged
//   send ACTIONS            the actions once
//   wait TEXT               until TEXT is logged
//   seen TEXT               until TEXT is logged, even before the place the
//                           step before found its own (a line the program
//                           may log while still coming up); the place stays
//   waitfile PATH           until the file exists
//   frames N FILE           grants the game's next N frames one at a time,
//                           moving the local player's units, and writes the
//                           hash after every frame stepped so far into FILE;
//                           a script with this step holds every game frame
//                           until it is granted
//   surrender               posts the local player's surrender
//   run                     lets the game run at its own pace again
//   close                   closes the window
// ACTIONS are separated by ";": click X Y, type TEXT, key CODE (a virtual key;
// Enter also types a carriage return), focus 0 or 1 (the window loses or
// gains the focus).
// Each step waits for its text past the place in the log where the step
// before found its own.
#pragma once

#include "options.h"

// --root DIR --script FILE [--limit SECONDS a step] [--stop FILE: once it
// exists, a step still waiting for a text or a file fails and the program
// closes]; 0 when every step was done and the program ended well.
int RunPlayer(const DriverOptionsType* options);
