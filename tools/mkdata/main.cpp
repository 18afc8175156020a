// kestrune-mkdata <folder>: writes the demo data root that the tests share
// and that scripts/play runs on.
#include "mkdata.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: kestrune-mkdata <folder>\n");
        return 2;
    }
    for (int i = 0; i < demoWriterCount; i++) {
        if (!demoWriters[i].write(argv[1])) {
            std::fprintf(stderr, "kestrune-mkdata: could not write the %s of '%s'\n", demoWriters[i].name, argv[1]);
            return 1;
        }
    }
    return 0;
}
