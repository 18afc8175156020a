#include "host/present.h"

#include "host/debugout.h"
#include "host/dialogs.h"
#include "host/messages_sdl.h"

static SDL_Renderer* renderer;
static SDL_Texture* texture;
static u32 rendererWindowId;
static int rendererSynced;
static u32 textureFormat;
static i32 textureWidth, textureHeight;

static void DropTexture()
{
    if (texture)
        SDL_DestroyTexture(texture);
    texture = nullptr;
}

void HostShutdownPresent()
{
    DropTexture();
    // A window that is gone took its renderer with it.
    if (renderer && SDL_GetWindowFromID(rendererWindowId))
        SDL_DestroyRenderer(renderer);
    renderer = nullptr;
    rendererWindowId = 0;
    rendererSynced = 0;
}

static int CanPresent(const HostSurfaceType* surface)
{
    return surface && !surface->lost && surface->bpp == 16 && HostHasWindowSystem();
}

int HostPresentWaitsForRefresh(const HostSurfaceType* surface)
{
    return rendererSynced && CanPresent(surface);
}

int HostRefreshRate(HostWindowType* window)
{
    enum : int { DEFAULT_REFRESH_RATE = 60 };
    SDL_Window* sdl = HostGetSDLWindow(window);
    SDL_DisplayMode mode = {};
    if (!sdl || !HostHasWindowSystem() || SDL_GetCurrentDisplayMode(SDL_GetWindowDisplayIndex(sdl), &mode) != 0 ||
        mode.refresh_rate <= 0)
        return DEFAULT_REFRESH_RATE;
    return mode.refresh_rate;
}

static int OpenRenderer(SDL_Window* window)
{
    u32 id = SDL_GetWindowID(window);
    if (renderer && id == rendererWindowId)
        return 1;
    HostShutdownPresent();
    renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_PRESENTVSYNC);
    if (!renderer) {
        HostLog("HostPresentSurface: no renderer for the window\n");
        return 0;
    }
    SDL_RendererInfo info = {};
    rendererSynced = SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    rendererWindowId = id;
    return 1;
}

static int OpenTexture(u32 format, i32 width, i32 height)
{
    if (texture && format == textureFormat && width == textureWidth && height == textureHeight)
        return 1;
    DropTexture();
    texture = SDL_CreateTexture(renderer, format, SDL_TEXTUREACCESS_STREAMING, width, height);
    textureFormat = format;
    textureWidth = width;
    textureHeight = height;
    return texture != nullptr;
}

// Integer scaling where the window holds at least one whole screen.
static void FitToWindow(i32 width, i32 height)
{
    int outWidth = 0, outHeight = 0;
    SDL_GetRendererOutputSize(renderer, &outWidth, &outHeight);
    SDL_RenderSetLogicalSize(renderer, width, height);
    SDL_RenderSetIntegerScale(renderer, outWidth >= width && outHeight >= height ? SDL_TRUE : SDL_FALSE);
}

void HostPresentSurface(HostWindowType* window, const HostSurfaceType* surface)
{
    SDL_Window* sdl = HostGetSDLWindow(window);
    if (!sdl || !CanPresent(surface))
        return;
    if (!OpenRenderer(sdl))
        return;
    u32 format = surface->rgb555 ? SDL_PIXELFORMAT_RGB555 : SDL_PIXELFORMAT_RGB565;
    if (!OpenTexture(format, surface->width, surface->height))
        return;
    SDL_UpdateTexture(texture, nullptr, surface->pixels, surface->pitch);
    FitToWindow(surface->width, surface->height);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_RenderCopy(renderer, texture, nullptr, nullptr);
    SDL_RenderPresent(renderer);
}

void HostLogicalToWindow(int x, int y, int* windowX, int* windowY)
{
    *windowX = x, *windowY = y;
    if (!renderer)
        return;
    SDL_RenderLogicalToWindow(renderer, (float)x, (float)y, windowX, windowY);
}
