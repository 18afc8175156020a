// The data-file container on any file: a memory file opened plain or
// unpacked from its ".fla" form reads, seeks and ends inside its data.
#include "fuzz_input_file.h"
#include "fuzz_setup.h"
#include "platform/datafile.h"
#include "platform/mem.h"

#include <vector>

// Stores each input under the packed name and opens it by the plain one, so the container decides
// how to read it. An opened file is first sought around in, then rewound and read to its end in
// chunks, where the bytes counted must equal its stated size.
enum : u32 { READ_CHUNK = 1000 };

static void ReadToTheEnd(MemFileType* file)
{
    std::vector<u8> chunk(READ_CHUNK);
    u64 total = 0;
    while (u32 got = FileReadX(chunk.data(), 1, READ_CHUNK, file)) {
        if (got > READ_CHUNK)
            __builtin_trap();
        total += got;
    }
    if (total != file->size || FileGetcX(file) != -1)
        __builtin_trap();
}

static void SeekAround(MemFileType* file)
{
    // Offsets before the start and far past the end are mixed with ordinary ones; after each, the
    // position may be at most the size.
    const struct {
        i32 offset, origin;
    } seeks[] = {{-5, 0}, {7, 1}, {1 << 30, 1}, {3, 2}, {-9, 2}, {0, 0}};
    for (const auto& seek : seeks) {
        FileSeekX(file, seek.offset, seek.origin);
        if (FileTellX(file) > file->size)
            __builtin_trap();
        FileGetcX(file);
    }
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    QuietReports();
    return DefaultMaxLen(argc, argv, REAL_SIZE_MAX_LEN);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const int pool = (discSearchCount = DISC_SEARCH_LIMIT, InitMem(MEM_SOFTWARE_POOL));
    if (!pool)
        return 0;
    WriteFuzzFile("input.bin.fla", data, size);
    MemFileType* file = FileOpenX("input.bin");
    if (!file)
        return 0;
    SeekAround(file);
    // The seeks leave the position anywhere, and the total only matches when reading starts at 0.
    FileSeekX(file, 0, 0);
    ReadToTheEnd(file);
    FileCloseX(file);
    return 0;
}
