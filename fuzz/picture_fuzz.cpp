// The bitmap, SB picture and proportional font readers on any bytes: the
// first byte picks the reader and its flags, the rest is the file.
#include "fuzz_setup.h"
#include "platform/mem.h"
#include "platform/pfont.h"
#include "platform/qmt/qmtpicture.h"
#include "platform/vbk/vbkdisplay.h"

#include <cstdint>

static void CheckBuffer(void* pixels, i32 width, i32 height, int depth)
{
    if (!pixels)
        return;
    // Touch every pixel: a buffer smaller than its sizes would be caught here.
    volatile u8 sum = 0;
    u64 bytes = (u64)width * height * (depth / 8);
    for (u64 i = 0; i < bytes; i++)
        sum = sum + ((u8*)pixels)[i];
    FreeMem(pixels);
}

static void CheckFont(PFontType* font)
{
    if (!font)
        return;
    static u16 canvas[32 * 16];
    PFontDrawText(font, canvas, 32, 30, 16, -3, 2, "Ab\xE9 ?\nZz9");
    PFontStringWidth(font, "Ab\xE9 ?\nZz9");
    FreePFont(font);
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    QuietReports();
    return DefaultMaxLen(argc, argv, REAL_SIZE_MAX_LEN);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static int pool = InitMem(0x1000000);
    if (!pool || size < 1)
        return 0;
    u8 choice = data[0];
    rgb555 = choice >> 7;
    ByteStreamType stream = MemoryByteStream(data + 1, size - 1);
    void* pixels = nullptr;
    i32 width = 0, height = 0;
    u8 palette[PALETTE_SIZE];
    switch (choice & 3) {
    case 0: {
        int depth = qmtReadBMPBuffer(&stream, "fuzz.bmp", &pixels, &width, &height, palette, choice & 8, choice & 16);
        CheckBuffer(pixels, width, height, depth);
        break;
    }
    case 1:
        if (qmtReadSBBuffer(&stream, "fuzz.sb", &pixels, &width, &height, palette, choice & 8))
            CheckBuffer(pixels, width, height, (int)ReadLittle32(data + 1 + 8));
        break;
    default:
        CheckFont(ReadPFont(&stream, "fuzz.pfo"));
        break;
    }
    return 0;
}
