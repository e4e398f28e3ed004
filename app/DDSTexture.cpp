#include "DDSTexture.h"

#include <GL/glew.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>

#include "base/ov_Error.h"

namespace {

constexpr int kHeaderSize = 124;
// Byte offsets inside the 124-byte header (after the magic).
constexpr int kHeightOffset = 8;
constexpr int kWidthOffset = 12;
constexpr int kMipmapCountOffset = 24;
constexpr int kFourCCOffset = 80;

// No dimension that fits in 32 bits has a longer chain; a header asking for
// more levels than this would only make OpenGL reject the extra ones.
constexpr int kMaxLevels = 32;

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

std::uint32_t readLE32(const unsigned char* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}

// Header fields are unsigned on disk; the members keep them as int like the file's C layout.
int headerInt(const unsigned char* header, int offset) {
    std::uint32_t value = readLE32(header + offset);
    int result;
    std::memcpy(&result, &value, sizeof result);
    return result;
}

}  // namespace

DDSTexture::DDSTexture()
    : payloadSize(0),
      payload(),
      internalFormat(GL_RGB),
      components(GL_RGB),
      width(0),
      height(0),
      reserved(0),
      mipmapCount(0),
      textureName(0) {}

DDSTexture::~DDSTexture() = default;

unsigned int DDSTexture::load(const std::string& fileName) {
    if (!readFile(fileName)) return 0;

    GLuint name = 0;
    glGenTextures(1, &name);
    textureName = name;
    glBindTexture(GL_TEXTURE_2D, textureName);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);

    uploadLevels();
    freePayload();

    glBindTexture(GL_TEXTURE_2D, 0);
    return textureName;
}

bool DDSTexture::readFile(const std::string& fileName) {
    if (glewInit() != GLEW_OK) {
        std::fputs("Error : GLEWの初期化に失敗しました\n", stdout);
        return false;
    }

    FilePtr file(std::fopen(fileName.c_str(), "rb"));
    if (!file) {
        std::fputs("Error : 指定されたファイルを開けませんでした\n", stdout);
        std::printf("File : %s\n", fileName.c_str());
        std::fflush(stdout);
        return false;
    }

    // A file too short to hold the magic is not a DDS file either.
    char magic[4];
    if (std::fread(magic, 1, sizeof magic, file.get()) != sizeof magic ||
        std::memcmp(magic, "DDS ", sizeof magic) != 0) {
        std::fputs("Error : DDSファイルではありません\n", stdout);
        return false;
    }

    unsigned char header[kHeaderSize];
    if (std::fread(header, 1, sizeof header, file.get()) != sizeof header) {
        ov_ReportError("DDSTexture", "readFile", 1, "Header Read Error.");
        return false;
    }

    int newFormat = 0;
    int newComponents = 0;
    const unsigned char* fourCC = header + kFourCCOffset;
    if (std::memcmp(fourCC, "DXT1", 4) == 0) {
        newFormat = GL_COMPRESSED_RGBA_S3TC_DXT1_EXT;
        newComponents = 3;
    } else if (std::memcmp(fourCC, "DXT3", 4) == 0) {
        newFormat = GL_COMPRESSED_RGBA_S3TC_DXT3_EXT;
        newComponents = 4;
    } else if (std::memcmp(fourCC, "DXT5", 4) == 0) {
        newFormat = GL_COMPRESSED_RGBA_S3TC_DXT5_EXT;
        newComponents = 4;
    } else {
        std::fputs("Error : 未対応の形式です。DXT1, DXT3, DXT5のいずれかを使用してください\n",
                   stdout);
        return false;
    }

    // The payload runs to the end of the file; its size is kept as an int,
    // so anything larger is refused rather than truncated.
    long start = std::ftell(file.get());
    if (start < 0 || std::fseek(file.get(), 0, SEEK_END) != 0) {
        ov_ReportError("DDSTexture", "readFile", 2, "File Seek Error.");
        return false;
    }
    long end = std::ftell(file.get());
    if (end < start || std::fseek(file.get(), start, SEEK_SET) != 0) {
        ov_ReportError("DDSTexture", "readFile", 2, "File Seek Error.");
        return false;
    }
    long rest = end - start;
    if (rest > long(INT_MAX)) {
        ov_ReportError("DDSTexture", "readFile", 3, "Payload Size Error.");
        return false;
    }

    std::unique_ptr<unsigned char[]> data(new (std::nothrow) unsigned char[rest > 0 ? rest : 1]);
    if (!data) {
        ov_ReportError("DDSTexture", "readFile", 4, "Memory Allocation Error.");
        return false;
    }
    if (std::fread(data.get(), 1, size_t(rest), file.get()) != size_t(rest)) {
        ov_ReportError("DDSTexture", "readFile", 5, "Payload Read Error.");
        return false;
    }

    payloadSize = int(rest);
    payload = std::move(data);
    internalFormat = newFormat;
    components = newComponents;
    height = headerInt(header, kHeightOffset);
    width = headerInt(header, kWidthOffset);
    mipmapCount = headerInt(header, kMipmapCountOffset);
    return true;
}

void DDSTexture::uploadLevels() {
    const std::uint64_t blockSize = internalFormat == GL_COMPRESSED_RGBA_S3TC_DXT1_EXT ? 8 : 16;
    // The header's sizes are unsigned 32-bit values; 64-bit arithmetic keeps
    // every product below exact.
    std::uint64_t w = std::uint32_t(width);
    std::uint64_t h = std::uint32_t(height);
    const std::uint64_t available = payload ? std::uint64_t(payloadSize) : 0;
    std::uint64_t offset = 0;

    for (int level = 0; level < mipmapCount && level < kMaxLevels; ++level) {
        const std::uint64_t blocks = ((w + 3) / 4) * ((h + 3) / 4);
        // Compared by division against what is left, so a lying header can
        // neither overflow the size nor point OpenGL past the payload.
        if (blocks > (available - offset) / blockSize) break;
        const std::uint64_t size = blocks * blockSize;
        glCompressedTexImage2D(GL_TEXTURE_2D, level, GLenum(internalFormat), GLsizei(w), GLsizei(h),
                               0, GLsizei(size), payload.get() + offset);
        w /= 2;
        h /= 2;
        if (w == 0) w = 1;
        if (h == 0) h = 1;
        offset += size;
    }
}

void DDSTexture::freePayload() {
    payload.reset();
    payloadSize = 0;
}
