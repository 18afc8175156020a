#include "host/present.h"

#include "host/debugout.h"
#include "host/dialogs.h"
#include "host/messages_sdl.h"

static SDL_Renderer* renderer;
static SDL_Texture* texture;
static u32 rendererWindowId;
static int rendererSynced;
static u32 windowFormat; // the window's pixels when presenting in software, else unknown
static u32 sourceFormat, textureFormat;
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
    windowFormat = SDL_PIXELFORMAT_UNKNOWN;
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

static int ContainsWithoutCase(const char* text, const char* part)
{
    for (; *text; text++)
        if (SDL_strncasecmp(text, part, SDL_strlen(part)) == 0)
            return 1;
    return 0;
}

// Mesa's rasterisers that run on the processor.
static int IsSoftwareGL(const char* glRenderer)
{
    static const char* const rasterisers[] = {"llvmpipe", "softpipe", "swrast", "software rasterizer"};
    for (const char* name : rasterisers)
        if (ContainsWithoutCase(glRenderer, name))
            return 1;
    return 0;
}

int HostChooseRenderer(const char* namedDriver, int accelerated, const char* glRenderer)
{
    if (!accelerated)
        return HOST_RENDERER_SOFTWARE;
    if (namedDriver && *namedDriver)
        return HOST_RENDERER_ACCELERATED;
    return glRenderer && IsSoftwareGL(glRenderer) ? HOST_RENDERER_SOFTWARE : HOST_RENDERER_ACCELERATED;
}

// What draws for a GL renderer, read from its context, which SDL leaves current; null for others.
static const char* GLRendererName(const SDL_RendererInfo& info)
{
    enum : u32 { GL_RENDERER_NAME = 0x1F01 };
    typedef const unsigned char* (*GetStringType)(u32 name);
    if (!info.name || SDL_strncmp(info.name, "opengl", 6) != 0 || !SDL_GL_GetCurrentContext())
        return nullptr;
    GetStringType getString = (GetStringType)SDL_GL_GetProcAddress("glGetString");
    return getString ? (const char*)getString(GL_RENDERER_NAME) : nullptr;
}

// A GL that draws on the processor costs far more per frame than SDL's own
// software renderer, so that one presents instead; SDL_RENDER_DRIVER, when
// set, keeps the renderer it names.
static SDL_Renderer* CreateRenderer(SDL_Window* window, int* software)
{
    *software = 0;
    // A software renderer draws on the window's own pixels, never on a GL texture behind them.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_Renderer* made = SDL_CreateRenderer(window, -1, SDL_RENDERER_PRESENTVSYNC);
    SDL_RendererInfo info = {};
    if (!made || SDL_GetRendererInfo(made, &info) != 0)
        return made;
    int accelerated = (info.flags & SDL_RENDERER_ACCELERATED) != 0;
    const char* glRenderer = accelerated ? GLRendererName(info) : nullptr;
    *software = HostChooseRenderer(SDL_GetHint(SDL_HINT_RENDER_DRIVER), accelerated, glRenderer) ==
                HOST_RENDERER_SOFTWARE;
    if (!*software || !accelerated)
        return made;
    char line[256];
    SDL_snprintf(line, sizeof line, "OpenRenderer: GL draws on the processor (%s); presenting in software\n",
                 glRenderer);
    HostLog(line);
    SDL_DestroyRenderer(made);
    if (SDL_Renderer* inSoftware = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE))
        return inSoftware;
    *software = 0;
    return SDL_CreateRenderer(window, -1, SDL_RENDERER_PRESENTVSYNC);
}

static int OpenRenderer(SDL_Window* window)
{
    u32 id = SDL_GetWindowID(window);
    if (renderer && id == rendererWindowId)
        return 1;
    HostShutdownPresent();
    int software = 0;
    renderer = CreateRenderer(window, &software);
    if (!renderer) {
        HostLog("HostPresentSurface: no renderer for the window\n");
        return 0;
    }
    // SDL's software renderer reports the vertical sync it was asked for
    // but never waits for it: the caller then sleeps to the refresh itself.
    SDL_RendererInfo info = {};
    rendererSynced = !software && SDL_GetRendererInfo(renderer, &info) == 0 &&
                     (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    windowFormat = software ? SDL_GetWindowPixelFormat(window) : (u32)SDL_PIXELFORMAT_UNKNOWN;
    rendererWindowId = id;
    return 1;
}

// In software a scaled copy is a plain stretch only between pixels of one
// format, so the texture then holds the window's.
static int OpenTexture(u32 format, i32 width, i32 height)
{
    if (texture && format == sourceFormat && width == textureWidth && height == textureHeight)
        return 1;
    DropTexture();
    sourceFormat = format;
    textureFormat = windowFormat != SDL_PIXELFORMAT_UNKNOWN ? windowFormat : format;
    texture = SDL_CreateTexture(renderer, textureFormat, SDL_TEXTUREACCESS_STREAMING, width, height);
    textureWidth = width;
    textureHeight = height;
    return texture != nullptr;
}

static void FillTexture(const HostSurfaceType* surface)
{
    if (textureFormat == sourceFormat) {
        SDL_UpdateTexture(texture, nullptr, surface->pixels, surface->pitch);
        return;
    }
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(texture, nullptr, &pixels, &pitch) != 0)
        return;
    SDL_ConvertPixels(surface->width, surface->height, sourceFormat, surface->pixels, surface->pitch, textureFormat,
                      pixels, pitch);
    SDL_UnlockTexture(texture);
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
    FillTexture(surface);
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
