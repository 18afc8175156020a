// The map panel's picture reader on any bytes: the first byte picks the
// buffer's capacity and the display's layout, the rest is the file.
#include "fuzz_setup.h"
#include "platform/qmt/qmtpicture.h"
#include "platform/vbk/vbkdisplay.h"

#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    QuietReports();
    return DefaultMaxLen(argc, argv, REAL_SIZE_MAX_LEN);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    static const u64 capacities[4] = {0, 64, 4096, 384 * 384 * 2};
    rgb555 = data[0] >> 7;
    // Exactly the capacity, so that a write past it is caught.
    std::vector<u8> buffer(capacities[data[0] & 3]);
    u8 palette[PALETTE_SIZE];
    ByteStreamType stream = MemoryByteStream(data + 1, size - 1);
    i32 width = 0, height = 0;
    qmtReadCompressedSBBuffer(&stream, "fuzz.sbh", buffer.data(), buffer.size(), &width, &height,
                              data[0] & 4 ? palette : nullptr, data[0] & 8);
    return 0;
}
