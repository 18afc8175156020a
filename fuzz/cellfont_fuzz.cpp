// The fixed-cell font loader on any picture: text printed with the font
// onto a surface and into memory stays inside them, whatever the cell
// sizes (the first two bytes) say.
#include "fuzz_display.h"
#include "fuzz_input_file.h"
#include "fuzz_setup.h"
#include "platform/qmt/qmtfont.h"
#include "platform/vbk/vbksurface.h"

#include <vector>

enum : i32 { CANVAS_WIDTH = 64, CANVAS_HEIGHT = 40 };

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    QuietReports();
    return DefaultMaxLen(argc, argv, REAL_SIZE_MAX_LEN);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static HostSurfaceType* canvas;
    static const int ready = StartFuzzDisplay() &&
                             MakeVanillaSurface(CANVAS_WIDTH, CANVAS_HEIGHT, &canvas, "fuzzcanvas", 0, 0, nullptr, 0);
    if (!ready || size < 2)
        return 0;
    WriteFuzzFile("input.bmp", data + 2, size - 2);
    QmtFontType* font = qmtLoadFont("input.bmp", data[0] % 24 + 1, data[1] % 24 + 1);
    if (!font)
        return 0;
    qmtPrintfSurface(canvas, font, 0, -4, 30, "Ab9 ~\n\x80\xE9\xFF\x01%d", 77);
    // The caller keeps the text inside the memory: one line of glyphs that fit.
    i32 fit = CANVAS_WIDTH / font->cellWidth;
    if (font->cellHeight <= CANVAS_HEIGHT && fit > 0) {
        std::vector<u16> memory((std::size_t)CANVAS_WIDTH * CANVAS_HEIGHT);
        qmtPrintfBuffer(memory.data(), CANVAS_WIDTH * 2, font, 0, 0, 0, "%.*s", (int)fit, "Zz0 !~AbCdEfGhIj");
    }
    qmtFreeFont(font);
    return 0;
}
