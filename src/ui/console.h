// The developer console.
#pragma once

// Runs the modal console until it is closed.
void RunConsole2();
