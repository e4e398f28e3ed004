/*
 * Reads a DXT-compressed DDS file into memory and hands its mipmap levels to OpenGL still
 * compressed. load runs the whole path: readFile fills the payload and the picture's dimensions, a
 * texture is generated and bound, uploadLevels sends the levels to whatever texture is bound, and
 * freePayload drops the bytes. The dimensions and the texture name stay readable afterwards. A
 * context must be current before readFile, because it initialises GLEW itself.
 */
#include "DDSTexture.h"

#include <GL/glew.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>

#include "DDSFormat.h"
#include "base/ov_Error.h"

namespace {

// DDSFormat.h spells these values out without including OpenGL; checking them at compile time lets
// uploadLevels cast internalFormat straight to GLenum.
static_assert(kDDSFormatDXT1 == GL_COMPRESSED_RGBA_S3TC_DXT1_EXT, "DXT1 enumerant");
static_assert(kDDSFormatDXT3 == GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, "DXT3 enumerant");
static_assert(kDDSFormatDXT5 == GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, "DXT5 enumerant");

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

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
    // The environment mode belongs to the texture unit, not to this texture, so it outlasts the
    // unbinding below until other code sets it, as SmokeEmitter::loadTexture does.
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

    unsigned char prefix[kDDSPrefixSize];
    // A short read is no error yet: got tells parseDDSHeader whether the magic or only the rest of
    // the header is missing.
    const size_t got = std::fread(prefix, 1, sizeof prefix, file.get());
    DDSHeaderInfo info;
    switch (parseDDSHeader(prefix, got, info)) {
        case DDSHeaderResult::OK:
            break;
        case DDSHeaderResult::NOT_DDS:
            std::fputs("Error : DDSファイルではありません\n", stdout);
            return false;
        case DDSHeaderResult::SHORT_HEADER:
            ov_ReportError("DDSTexture", "readFile", 1, "Header Read Error.");
            return false;
        case DDSHeaderResult::UNSUPPORTED:
            std::fputs("Error : 未対応の形式です。DXT1, DXT3, DXT5のいずれかを使用してください\n",
                       stdout);
            return false;
    }

    // The payload runs to the end of the file; its size is kept as an int,
    // so anything larger is refused rather than truncated.
    long start = std::ftell(file.get());
    // An OK result needs all 128 prefix bytes, so start is 128 here; a 168-byte file leaves a
    // payload of 40.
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

    // No member is assigned before this point, so a failure above keeps the previous picture; the
    // move frees an earlier payload.
    payloadSize = int(rest);
    payload = std::move(data);
    internalFormat = info.internalFormat;
    components = info.components;
    height = info.height;
    width = info.width;
    mipmapCount = info.mipmapCount;
    return true;
}

void DDSTexture::uploadLevels() {
    const std::uint64_t available = payload ? std::uint64_t(payloadSize) : 0;
    // For example, an 8 x 8 DXT1 picture with two levels takes 32 bytes at offset 0 and 8 bytes at
    // offset 32; with a payload of 39 bytes only the first level is uploaded.
    forEachDDSLevel(
        internalFormat, width, height, mipmapCount, available, [this](const DDSLevel& l) {
            glCompressedTexImage2D(GL_TEXTURE_2D, l.level, GLenum(internalFormat), GLsizei(l.width),
                                   GLsizei(l.height), 0, GLsizei(l.size), payload.get() + l.offset);
        });
}

void DDSTexture::freePayload() {
    payload.reset();
    payloadSize = 0;
}
