// The sample-library directory reader on any file: an index it accepts
// names only samples that lie inside the file.
#include "fuzz_input_file.h"
#include "platform/mem.h"
#include "platform/sfxindex.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static int pool = InitMem(0x400000);
    if (!pool)
        return 0;
    SfxIndexEntryType* index = nullptr;
    if (!IndexSamples(WriteFuzzInputFile(data, size), &index, 0))
        return 0;
    for (const SfxIndexEntryType* row = index; row->name[0]; row++)
        if ((u64)row->offset + row->size > size)
            __builtin_trap();
    FreeMem(index);
    return 0;
}
