// ddsmake: draws the demo's smoke puff and writes it as a DDS file with a
// full mipmap chain.
//
//   ddsmake <output.dds> [DXT1|DXT3|DXT5] [size]
//
// Defaults: DXT5, 128 x 128.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "DDSEncoder.h"

// Exit status is 2 for a bad command line, 1 when the file cannot be written and 0 on success. The
// arguments are checked before anything is drawn or opened, so a mistyped call leaves an existing
// output file as it was.
int main(int argc, char** argv) {
    if (argc < 2 || argc > 4) {
        std::fprintf(stderr, "usage: ddsmake <output.dds> [DXT1|DXT3|DXT5] [size]\n");
        return 2;
    }
    ddsmake::DXTFormat format = ddsmake::DXTFormat::DXT5;
    if (argc >= 3) {
        if (std::strcmp(argv[2], "DXT1") == 0) {
            format = ddsmake::DXTFormat::DXT1;
        } else if (std::strcmp(argv[2], "DXT3") == 0) {
            format = ddsmake::DXTFormat::DXT3;
        } else if (std::strcmp(argv[2], "DXT5") == 0) {
            format = ddsmake::DXTFormat::DXT5;
        } else {
            std::fprintf(stderr, "ddsmake: unknown format '%s'\n", argv[2]);
            return 2;
        }
    }
    int size = 128;
    if (argc >= 4) {
        char* end = nullptr;
        const long value = std::strtol(argv[3], &end, 10);
        // No digits leave end at the start, and "128px" leaves it at the 'p'. A number too large
        // for long comes back as LONG_MAX and fails the range test, which also keeps the later
        // cast to int lossless.
        if (end == argv[3] || *end != '\0' || value < 1 || value > 4096) {
            std::fprintf(stderr, "ddsmake: size must be 1 to 4096, got '%s'\n", argv[3]);
            return 2;
        }
        size = int(value);
    }

    const ddsmake::RGBAImage puff = ddsmake::makeSmokePuff(size);
    if (!ddsmake::writeBytes(argv[1], ddsmake::makeDDSFile(puff, format))) {
        std::fprintf(stderr, "ddsmake: cannot write '%s'\n", argv[1]);
        return 1;
    }
    return 0;
}
