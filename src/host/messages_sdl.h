// For the host modules only: the SDL window behind a host window.
#pragma once

#include "host/messages.h"

#include <SDL.h>

SDL_Window* HostGetSDLWindow(HostWindowType* window);
