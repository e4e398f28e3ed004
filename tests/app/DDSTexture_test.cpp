// DDS loading against a real OpenGL context: level sizes as OpenGL stores
// them, the loader's messages, and headers that lie about their payload.

#include "DDSTexture.h"

#include <FL/Fl.H>
#include <FL/Fl_Gl_Window.H>
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "DDSEncoder.h"
#include "support/ov_GLTestSupport.h"
#include "support/ov_TempFolder.h"

// Showing an FLTK window loads fontconfig's caches, which it keeps until
// exit; the leak checker should not count them against this test.
extern "C" const char* __lsan_default_suppressions() {
    // The leak checker calls this hook by itself. The pattern is matched against the stack of each
    // leak, so leaks that do not pass through the fontconfig library are still reported.
    return "leak:libfontconfig\n";
}

namespace fs = std::filesystem;
using ddsmake::DXTFormat;
using ddsmake::RGBAImage;

namespace {

// One mipmap level, used both for what OpenGL reports and for what a test expects. The size is in
// compressed bytes.
struct Level {
    int width;
    int height;
    int size;
};

// The texture's levels as OpenGL reports them, up to the first missing one.
std::vector<Level> storedLevels(GLuint name) {
    std::vector<Level> levels;
    glBindTexture(GL_TEXTURE_2D, name);
    // A missing level reports a width of 0. Starting w at 0 means that a query which fails and
    // writes nothing ends the loop too; 40 is only a ceiling, since a 256 x 256 chain has 9
    // levels.
    for (int level = 0; level < 40; ++level) {
        GLint w = 0, h = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH, &w);
        if (w == 0) break;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_HEIGHT, &h);
        // A query that writes nothing leaves -1 here, which no expected size can equal.
        GLint size = -1;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_COMPRESSED_IMAGE_SIZE, &size);
        levels.push_back({w, h, size});
    }
    // The binding is dropped on return, so a caller that wants to query the texture further has to
    // bind it again.
    glBindTexture(GL_TEXTURE_2D, 0);
    return levels;
}

// A non-square picture: colours along one line through colour space (what a
// block can hold), alpha falling across it independently.
RGBAImage gradient(int width, int height) {
    RGBAImage image(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // t runs from 0 in the top left corner to 1 in the bottom right, 0.7 of it across and
            // 0.3 down. A picture one pixel wide or high divides by 1 instead of 0.
            const double t =
                0.7 * x / (width > 1 ? width - 1 : 1) + 0.3 * y / (height > 1 ? height - 1 : 1);
            std::uint8_t* p = image.at(x, y);
            // All three colours depend on t alone, which keeps them on one line: red climbs from 0
            // to 255, green from 30 to 230, and blue falls from 255 to 0.
            p[0] = std::uint8_t(t * 255);
            p[1] = std::uint8_t(30 + t * 200);
            p[2] = std::uint8_t(255 - t * 255);
            // Alpha depends on x alone, in whole numbers: at width 64 it is 255 in column 0 and 0
            // in column 63.
            p[3] = std::uint8_t(255 - x * 255 / (width > 1 ? width - 1 : 1));
        }
    return image;
}

// Header fields and payload are chosen independently, so a test can let the header claim more, or
// less, than the bytes that follow it.
std::vector<std::uint8_t> withPayload(const char fourCC[4], std::uint32_t width,
                                      std::uint32_t height, std::uint32_t mipmapCount,
                                      const std::vector<std::uint8_t>& payload) {
    std::vector<std::uint8_t> file = ddsmake::makeDDSHeader(fourCC, width, height, mipmapCount, 0);
    file.insert(file.end(), payload.begin(), payload.end());
    return file;
}

// Every glCompressedTexImage2D the loader makes while a recorder is installed.
struct UploadCall {
    int level;
    int width;
    int height;
    int size;
    // Points into the texture's own payload, not at a copy, so it is good only while the
    // DDSTexture keeps that payload.
    const std::uint8_t* data;
};
// Global because an OpenGL entry point has no argument through which a recorder could be handed
// in. recordUploads empties it before each run.
std::vector<UploadCall> recordedCalls;
// The sum may wrap, which unsigned arithmetic allows. No test compares its value.
unsigned recordedChecksum = 0;

// Has the signature and calling convention of glCompressedTexImage2D so that it can take that
// function's place. It makes no OpenGL call, so even absurd sizes never reach the driver.
void GLAPIENTRY recordUpload(GLenum, GLint level, GLenum, GLsizei width, GLsizei height, GLint,
                             GLsizei size, const void* data) {
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    // Touch every byte the driver would read, so a range past the payload
    // shows up under AddressSanitizer.
    for (GLsizei i = 0; i < size; ++i) recordedChecksum += bytes[i];
    recordedCalls.push_back({level, width, height, size, bytes});
}

// The tests share one window and its context, made once for the suite, while each test gets a
// temporary folder of its own.
class DDSTextureGL : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        window = new ov_test::ContextWindow(64, 64, "dds test");
        // glewInit looks up its entry points through the current context, so the window has to be
        // shown first.
        ov_test::showGlContext(window);
        ASSERT_EQ(glewInit(), GLEW_OK);
    }
    static void TearDownTestSuite() {
        delete window;
        window = nullptr;
    }

    void SetUp() override {
        window->make_current();
        temp = std::make_unique<ov_test::TempFolder>("dds");
        dir = temp->path();
        // OpenGL holds errors until they are asked for, and each call hands back one. Emptying
        // them here keeps a leftover from an earlier test out of this test's own glGetError
        // checks.
        while (glGetError() != GL_NO_ERROR) {
        }
    }
    void TearDown() override { temp.reset(); }

    std::string writeFile(const std::string& name, const std::vector<std::uint8_t>& bytes) {
        const std::string path = (dir / name).string();
        // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a
        // function that returns a string.
        EXPECT_TRUE(ddsmake::writeBytes(path, bytes));
        return path;
    }

    // Runs the upload of an already read texture through the recorder.
    static void recordUploads(DDSTexture& texture) {
        // The texture must have gone through readFile and not load: readFile leaves the payload in
        // memory for uploadLevels to walk, while load frees it after the upload.
        recordedCalls.clear();
        // GLEW defines glCompressedTexImage2D as a macro for this function pointer, so exchanging
        // the pointer redirects the loader's calls without any change to the loader.
        PFNGLCOMPRESSEDTEXIMAGE2DPROC real = __glewCompressedTexImage2D;
        __glewCompressedTexImage2D = recordUpload;
        texture.uploadLevels();
        // The pointer is shared by the whole process. Left on the recorder, later tests that load
        // through the real driver would store no levels.
        __glewCompressedTexImage2D = real;
    }

    static ov_test::ContextWindow* window;
    std::unique_ptr<ov_test::TempFolder> temp;
    fs::path dir;
};

ov_test::ContextWindow* DDSTextureGL::window = nullptr;

TEST_F(DDSTextureGL, StartsEmpty) {
    DDSTexture texture;
    EXPECT_EQ(texture.getPayloadSize(), 0);
    EXPECT_EQ(texture.getPayload(), nullptr);
    // GL_RGB is the starting value, and RejectsWithItsMessages expects a refused file to leave it
    // in place.
    EXPECT_EQ(texture.getInternalFormat(), GL_RGB);
    EXPECT_EQ(texture.getComponents(), GL_RGB);
    EXPECT_EQ(texture.getWidth(), 0);
    EXPECT_EQ(texture.getHeight(), 0);
    EXPECT_EQ(texture.getMipmapCount(), 0);
    EXPECT_EQ(texture.getTextureName(), 0u);
}

// The level chains of the documented examples, read back from OpenGL, and
// the compressed bytes of every level compared with the file at the running offset.
TEST_F(DDSTextureGL, StoresEveryLevelWithItsSize) {
    struct Case {
        const char* name;
        DXTFormat format;
        RGBAImage image;
        int internalFormat;
        // 3 for DXT1 although its internal format is an RGBA one; 4 for DXT3 and DXT5.
        int components;
        std::vector<Level> levels;
    };
    // A level takes one block per 4 x 4 pixels, with each side rounded up to whole blocks: 8 bytes
    // a block for DXT1, 16 for DXT3 and DXT5. So 256 x 256 in DXT1 is 64 * 64 * 8 = 32768, and 2 x
    // 2 still costs a full 8. In the 64 x 16 chain the height reaches 1 first and stays there
    // while the width goes on halving, which gives 7 levels.
    const Case cases[] = {
        {"dxt1_256",
         DXTFormat::DXT1,
         ddsmake::makeSmokePuff(256),
         GL_COMPRESSED_RGBA_S3TC_DXT1_EXT,
         3,
         {{256, 256, 32768},
          {128, 128, 8192},
          {64, 64, 2048},
          {32, 32, 512},
          {16, 16, 128},
          {8, 8, 32},
          {4, 4, 8},
          {2, 2, 8},
          {1, 1, 8}}},
        {"dxt5_256",
         DXTFormat::DXT5,
         ddsmake::makeSmokePuff(256),
         GL_COMPRESSED_RGBA_S3TC_DXT5_EXT,
         4,
         {{256, 256, 65536},
          {128, 128, 16384},
          {64, 64, 4096},
          {32, 32, 1024},
          {16, 16, 256},
          {8, 8, 64},
          {4, 4, 16},
          {2, 2, 16},
          {1, 1, 16}}},
        {"dxt3_64x16",
         DXTFormat::DXT3,
         gradient(64, 16),
         GL_COMPRESSED_RGBA_S3TC_DXT3_EXT,
         4,
         {{64, 16, 1024},
          {32, 8, 256},
          {16, 4, 64},
          {8, 2, 32},
          {4, 1, 16},
          {2, 1, 16},
          {1, 1, 16}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::uint8_t> file = ddsmake::makeDDSFile(c.image, c.format);
        const std::string path = writeFile(std::string(c.name) + ".dds", file);

        DDSTexture texture;
        // Reading alone comes first, because the sizes and the payload can be checked only before
        // load has freed the payload.
        ASSERT_TRUE(texture.readFile(path));
        EXPECT_EQ(texture.getInternalFormat(), c.internalFormat);
        EXPECT_EQ(texture.getComponents(), c.components);
        EXPECT_EQ(texture.getWidth(), c.image.width);
        EXPECT_EQ(texture.getHeight(), c.image.height);
        EXPECT_EQ(texture.getMipmapCount(), int(c.levels.size()));
        // The 128 bytes are the 4-byte magic and the 124-byte header; the rest of the file is
        // payload.
        EXPECT_EQ(texture.getPayloadSize(), int(file.size()) - 128);

        const GLuint name = texture.load(path);
        ASSERT_NE(name, 0u);
        EXPECT_EQ(texture.getTextureName(), name);
        EXPECT_EQ(texture.getPayload(), nullptr);  // freed after the upload
        EXPECT_EQ(texture.getPayloadSize(), 0);

        const std::vector<Level> stored = storedLevels(name);
        ASSERT_EQ(stored.size(), c.levels.size());
        glBindTexture(GL_TEXTURE_2D, name);
        // Levels lie back to back after the header. For dxt1_256 the sizes add up to 43704, so the
        // offset must end at 43832, the length of the file.
        std::size_t offset = 128;
        for (std::size_t i = 0; i < stored.size(); ++i) {
            SCOPED_TRACE("level " + std::to_string(i));
            EXPECT_EQ(stored[i].width, c.levels[i].width);
            EXPECT_EQ(stored[i].height, c.levels[i].height);
            EXPECT_EQ(stored[i].size, c.levels[i].size);
            GLint format = 0;
            glGetTexLevelParameteriv(GL_TEXTURE_2D, GLint(i), GL_TEXTURE_INTERNAL_FORMAT, &format);
            EXPECT_EQ(format, c.internalFormat);

            std::vector<std::uint8_t> blocks(std::size_t(c.levels[i].size));
            glGetCompressedTexImage(GL_TEXTURE_2D, GLint(i), blocks.data());
            // std::equal below reads as many file bytes as blocks holds, so a range past the end
            // of the file has to stop the test here.
            ASSERT_LE(offset + blocks.size(), file.size());
            EXPECT_TRUE(std::equal(blocks.begin(), blocks.end(), file.begin() + long(offset)));
            offset += blocks.size();
        }
        EXPECT_EQ(offset, file.size());

        // The environment mode belongs to the texture unit, while the two filters below are read
        // from the bound texture object.
        GLint envMode = 0;
        glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &envMode);
        EXPECT_EQ(envMode, GL_REPLACE);
        GLint minFilter = 0, magFilter = 0;
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &magFilter);
        EXPECT_EQ(minFilter, GL_LINEAR_MIPMAP_LINEAR);
        EXPECT_EQ(magFilter, GL_LINEAR);
        glBindTexture(GL_TEXTURE_2D, 0);

        GLint bound = -1;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        EXPECT_EQ(bound, 0);
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        glDeleteTextures(1, &name);
    }
}

// What the driver decodes from our encoders matches the pictures they were
// given, within what a block can hold: four colours on a line between two
// 5:6:5 end points, and 16, 8 or 2 alpha values.
TEST_F(DDSTextureGL, DecodedLevelsMatchTheirPictures) {
    struct Case {
        const char* name;
        DXTFormat format;
        RGBAImage image;
    };
    const Case cases[] = {
        {"puff_dxt5", DXTFormat::DXT5, ddsmake::makeSmokePuff(128)},
        {"puff_dxt3", DXTFormat::DXT3, ddsmake::makeSmokePuff(128)},
        {"puff_dxt1", DXTFormat::DXT1, ddsmake::makeSmokePuff(64)},
        {"gradient_dxt5", DXTFormat::DXT5, gradient(64, 16)},
        {"gradient_dxt3", DXTFormat::DXT3, gradient(16, 64)},
        {"gradient_dxt1", DXTFormat::DXT1, gradient(32, 8)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path =
            writeFile(std::string(c.name) + ".dds", ddsmake::makeDDSFile(c.image, c.format));
        DDSTexture texture;
        const GLuint name = texture.load(path);
        ASSERT_NE(name, 0u);
        glBindTexture(GL_TEXTURE_2D, name);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);

        // Holds the picture the current level should show, starting with the full one.
        RGBAImage expected = c.image;
        for (int level = 0;; ++level) {
            SCOPED_TRACE("level " + std::to_string(level));
            RGBAImage decoded(expected.width, expected.height);
            // OpenGL writes width * height * 4 bytes here, which is why decoded is sized from the
            // expected level.
            glGetTexImage(GL_TEXTURE_2D, level, GL_RGBA, GL_UNSIGNED_BYTE, decoded.pixels.data());
            int failures = 0;
            for (int y = 0; y < expected.height; ++y) {
                for (int x = 0; x < expected.width; ++x) {
                    // The spread of each channel over this pixel's block.
                    int low[4] = {255, 255, 255, 255};
                    int high[4] = {0, 0, 0, 0};
                    // Walks the 16 pixels of the block around (x, y): x / 4 * 4 is its left
                    // column, i % 4 the column and i / 4 the row inside it. For x = 6, y = 6 and i
                    // = 7 that is pixel (7, 5). Levels smaller than a block are clamped to their
                    // last pixel, so in a 2 x 2 level column 3 reads column 1.
                    for (int i = 0; i < 16; ++i) {
                        const int bx = std::min(x / 4 * 4 + i % 4, expected.width - 1);
                        const int by = std::min(y / 4 * 4 + i / 4, expected.height - 1);
                        for (int k = 0; k < 4; ++k) {
                            low[k] = std::min(low[k], int(expected.at(bx, by)[k]));
                            high[k] = std::max(high[k], int(expected.at(bx, by)[k]));
                        }
                    }
                    const std::uint8_t* want = expected.at(x, y);
                    const std::uint8_t* got = decoded.at(x, y);
                    // DXT1 keeps this 0: its alpha decodes to exactly 0 or 255.
                    int alphaTolerance = 0;
                    int wantAlpha = want[3];
                    // Eight alpha values cut the block's spread into seven steps, so the nearest
                    // is at most half a step, spread / 14, away; the 1 covers rounding. A spread
                    // of 140 allows 11, a flat block 1.
                    if (c.format == DXTFormat::DXT5) alphaTolerance = (high[3] - low[3]) / 14 + 1;
                    // Sixteen alpha values lie 17 apart, so the nearest is at most 8 away, with
                    // one more for rounding.
                    if (c.format == DXTFormat::DXT3) alphaTolerance = 9;
                    // DXT1 keeps one bit of alpha: below one half, transparent black.
                    if (c.format == DXTFormat::DXT1) wantAlpha = want[3] < 128 ? 0 : 255;
                    bool ok = std::abs(got[3] - wantAlpha) <= alphaTolerance;
                    // A transparent DXT1 pixel decodes to black whatever colour it was given, so
                    // its colour is not compared. The other formats keep colour even where alpha
                    // is 0.
                    if (wantAlpha != 0 || c.format != DXTFormat::DXT1) {
                        // Four colours cut the spread into thirds, so the nearest is about a sixth
                        // away; 8 more allows for end points rounded to 5:6:5. A spread of 60
                        // allows 18.
                        for (int k = 0; k < 3; ++k)
                            ok = ok && std::abs(got[k] - want[k]) <= (high[k] - low[k]) / 6 + 8;
                    }
                    // The count goes up only for a bad pixel, and only the first three of a level
                    // are printed, so a wholly wrong level does not flood the log.
                    if (!ok && ++failures <= 3) {
                        ADD_FAILURE() << "pixel (" << x << ", " << y << ") want " << int(want[0])
                                      << " " << int(want[1]) << " " << int(want[2]) << " "
                                      << int(want[3]) << ", got " << int(got[0]) << " "
                                      << int(got[1]) << " " << int(got[2]) << " " << int(got[3]);
                    }
                }
            }
            if (expected.width == 1 && expected.height == 1) break;
            // The next level is compared with the true picture halved again, not with the decoded
            // one, so block errors do not add up from level to level.
            expected = ddsmake::halveImage(expected);
        }
        glBindTexture(GL_TEXTURE_2D, 0);
        glDeleteTextures(1, &name);
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    }
}

TEST_F(DDSTextureGL, RejectsWithItsMessages) {
    const std::string notDDS = "Error : DDSファイルではありません\n";
    const std::string unsupported =
        "Error : 未対応の形式です。DXT1, DXT3, DXT5のいずれかを使用してください\n";
    // 64 bytes are more than a 4 x 4 level needs in any of the formats, so a refusal cannot come
    // from a short payload.
    const std::vector<std::uint8_t> blocks(64, 0);

    std::vector<std::uint8_t> wrongMagic = withPayload("DXT1", 4, 4, 1, blocks);
    // Index 3 is the space that ends the magic "DDS ".
    wrongMagic[3] = 'X';
    std::vector<std::uint8_t> lowerMagic = withPayload("DXT1", 4, 4, 1, blocks);
    lowerMagic[0] = 'd';
    std::vector<std::uint8_t> halfHeader = ddsmake::makeDDSHeader("DXT1", 4, 4, 1, 8);
    // The magic survives but the header stops at byte 66 of 128, so this file passes the first
    // check and fails at the header.
    halfHeader.resize(66);

    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        std::string output;
    };
    const Case cases[] = {
        {"dds_without_space", wrongMagic, notDDS},
        {"lower_case_magic", lowerMagic, notDDS},
        {"empty_file", {}, notDDS},
        {"two_bytes", {'D', 'D'}, notDDS},
        {"dxt2", withPayload("DXT2", 4, 4, 1, blocks), unsupported},
        {"dxt4", withPayload("DXT4", 4, 4, 1, blocks), unsupported},
        {"no_code", withPayload("\0\0\0\0", 4, 4, 1, blocks), unsupported},
        {"lower_case_code", withPayload("dxt5", 4, 4, 1, blocks), unsupported},
        // Too short for the header: refused through the error channel, nothing printed.
        {"magic_only", {'D', 'D', 'S', ' '}, ""},
        {"half_header", halfHeader, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = writeFile(std::string(c.name) + ".dds", c.bytes);
        DDSTexture texture;
        GLuint before = 0;
        // This name stays taken while load runs. The comparison below relies on the driver handing
        // out names in sequence: had load taken one, the next would be before + 2.
        glGenTextures(1, &before);
        ::testing::internal::CaptureStdout();
        const unsigned int name = texture.load(path);
        EXPECT_EQ(::testing::internal::GetCapturedStdout(), c.output);
        EXPECT_EQ(name, 0u);
        EXPECT_EQ(texture.getTextureName(), 0u);
        EXPECT_EQ(texture.getInternalFormat(), GL_RGB);
        EXPECT_EQ(texture.getPayload(), nullptr);
        // No texture object was created: the next name follows the one taken before.
        GLuint after = 0;
        glGenTextures(1, &after);
        EXPECT_EQ(after, before + 1);
        glDeleteTextures(1, &before);
        glDeleteTextures(1, &after);
    }
}

TEST_F(DDSTextureGL, MissingFilePrintsTwoLines) {
    // The folder exists and only the file is missing. The spaces in the name show that the message
    // repeats the whole path as given.
    const std::string path = (dir / "no such file.dds").string();
    DDSTexture texture;
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(texture.load(path), 0u);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "Error : 指定されたファイルを開けませんでした\nFile : " + path + "\n");
}

TEST_F(DDSTextureGL, FailedReadLeavesEarlierPictureInPlace) {
    const std::string good =
        writeFile("good.dds", ddsmake::makeDDSFile(gradient(8, 4), DXTFormat::DXT3));
    // Its 16 x 16 size differs from the good file's 8 x 4, so a field overwritten before the
    // format is refused would show.
    const std::string bad = writeFile("bad.dds", withPayload("DXT2", 16, 16, 1, {}));
    DDSTexture texture;
    ASSERT_TRUE(texture.readFile(good));
    const unsigned char* payload = texture.getPayload();
    ::testing::internal::CaptureStdout();
    EXPECT_FALSE(texture.readFile(bad));
    ::testing::internal::GetCapturedStdout();
    // The same pointer, not just equal bytes: the failed read must not have replaced the buffer.
    EXPECT_EQ(texture.getPayload(), payload);
    EXPECT_EQ(texture.getWidth(), 8);
    EXPECT_EQ(texture.getHeight(), 4);
    // 8 x 4, 4 x 2, 2 x 1 and 1 x 1.
    EXPECT_EQ(texture.getMipmapCount(), 4);
    EXPECT_EQ(texture.getInternalFormat(), GL_COMPRESSED_RGBA_S3TC_DXT3_EXT);
}

// Headers whose sizes or level count do not fit the payload: the upload stops
// at the first level that does not fit and never points past the payload.
TEST_F(DDSTextureGL, HostileHeadersStayInsideThePayload) {
    std::uint32_t levels = 0;
    const std::vector<std::uint8_t> chain256 =
        ddsmake::encodeMipChain(ddsmake::makeSmokePuff(256), DXTFormat::DXT1, &levels);
    ASSERT_EQ(levels, 9u);
    // Levels 0 and 1 are whole, followed by 100 of the 2048 bytes that level 2 needs.
    const std::vector<std::uint8_t> cut256(chain256.begin(), chain256.begin() + 32768 + 8192 + 100);
    const std::vector<std::uint8_t> chain64 =
        ddsmake::encodeMipChain(ddsmake::makeSmokePuff(64), DXTFormat::DXT5, &levels);
    // Enough for several 4 x 4 levels, so in the cases with a zero or negative level count it is
    // the count alone that prevents an upload.
    const std::vector<std::uint8_t> bytes64(64, 0x55);

    struct Case {
        const char* name;
        std::vector<std::uint8_t> file;
        // The uploads expected in order; an empty list means that not even level 0 may be
        // uploaded.
        std::vector<Level> uploads;
    };
    // Two of the sizes would look harmless in 32 bits. A side of 0x40000000 is 2^28 blocks, so the
    // square DXT5 level needs 2^60 bytes and the flat one 2^32, and the low 32 bits of both are
    // zero. With 20 levels claimed, the chain stops after the ninth because no bytes are left for
    // another 1 x 1 level.
    const Case cases[] = {
        {"more_levels_than_the_chain",
         withPayload("DXT1", 256, 256, 20, chain256),
         {{256, 256, 32768},
          {128, 128, 8192},
          {64, 64, 2048},
          {32, 32, 512},
          {16, 16, 128},
          {8, 8, 32},
          {4, 4, 8},
          {2, 2, 8},
          {1, 1, 8}}},
        {"payload_ends_inside_level_2",
         withPayload("DXT1", 256, 256, 9, cut256),
         {{256, 256, 32768}, {128, 128, 8192}}},
        {"size_larger_than_payload", withPayload("DXT5", 1024, 1024, 11, chain64), {}},
        {"largest_sizes", withPayload("DXT1", 0xFFFFFFFFu, 0xFFFFFFFFu, 1, bytes64), {}},
        {"block_count_overflowing_32_bits",
         withPayload("DXT5", 0x40000000u, 0x40000000u, 3, bytes64),
         {}},
        {"wide_and_flat", withPayload("DXT5", 0x40000000u, 4, 3, bytes64), {}},
        {"negative_level_count", withPayload("DXT1", 4, 4, 0xFFFFFFFFu, bytes64), {}},
        {"zero_levels", withPayload("DXT1", 4, 4, 0, bytes64), {}},
        {"no_payload", withPayload("DXT1", 4, 4, 1, {}), {}},
        {"payload_one_byte_short",
         withPayload("DXT5", 4, 4, 1, std::vector<std::uint8_t>(15, 0)),
         {}},
        // A zero-sized first level fits anywhere; the chain goes on at 1 x 1.
        {"zero_sizes",
         withPayload("DXT1", 0, 0, 2, std::vector<std::uint8_t>(8, 0)),
         {{0, 0, 0}, {1, 1, 8}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = writeFile(std::string(c.name) + ".dds", c.file);
        DDSTexture texture;
        // readFile accepts all of these headers; it is uploadLevels that holds the sizes against
        // the payload.
        ASSERT_TRUE(texture.readFile(path));
        recordedChecksum = 0;
        recordUploads(texture);
        // Has to stop the test on a mismatch, since the loop below indexes the expected uploads by
        // the recorded count.
        ASSERT_EQ(recordedCalls.size(), c.uploads.size());
        std::size_t offset = 0;
        for (std::size_t i = 0; i < recordedCalls.size(); ++i) {
            SCOPED_TRACE("level " + std::to_string(i));
            const UploadCall& call = recordedCalls[i];
            EXPECT_EQ(call.level, int(i));
            EXPECT_EQ(call.width, c.uploads[i].width);
            EXPECT_EQ(call.height, c.uploads[i].height);
            EXPECT_EQ(call.size, c.uploads[i].size);
            // Each level must start exactly where the one before it ended. The payload is still
            // there to compare with because only uploadLevels ran.
            EXPECT_EQ(call.data, texture.getPayload() + offset);
            offset += std::size_t(call.size);
        }
        EXPECT_LE(offset, std::size_t(texture.getPayloadSize()));
    }
}

// A level count far beyond any chain on a large payload still makes a bounded
// number of uploads.
TEST_F(DDSTextureGL, HugeLevelCountIsBounded) {
    // A 1 x 1 DXT1 level takes 8 bytes, so 80000 bytes would hold 10000 of them. The payload
    // therefore cannot be what ends the loop at 32 uploads.
    const std::string path = writeFile(
        "many.dds", withPayload("DXT1", 1, 1, 0x7FFFFFFFu, std::vector<std::uint8_t>(80000, 0)));
    DDSTexture texture;
    ASSERT_TRUE(texture.readFile(path));
    recordUploads(texture);
    EXPECT_EQ(recordedCalls.size(), 32u);
    for (const UploadCall& call : recordedCalls) EXPECT_EQ(call.size, 8);
}

// The same cut file through the real driver: only the levels that fit exist.
TEST_F(DDSTextureGL, DriverHoldsOnlyTheLevelsThatFit) {
    std::uint32_t levels = 0;
    std::vector<std::uint8_t> chain =
        ddsmake::encodeMipChain(ddsmake::makeSmokePuff(256), DXTFormat::DXT1, &levels);
    // The same cut as in HostileHeadersStayInsideThePayload: two whole levels and 100 bytes of the
    // third, under a header that still claims 9.
    chain.resize(32768 + 8192 + 100);
    const std::string path = writeFile("cut.dds", withPayload("DXT1", 256, 256, 9, chain));
    DDSTexture texture;
    const GLuint name = texture.load(path);
    // A chain cut short is no failure: load still returns a usable name.
    ASSERT_NE(name, 0u);
    const std::vector<Level> stored = storedLevels(name);
    // storedLevels stops at level 2, which was never uploaded and so reports a width of 0.
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[0].width, 256);
    EXPECT_EQ(stored[0].size, 32768);
    EXPECT_EQ(stored[1].width, 128);
    EXPECT_EQ(stored[1].size, 8192);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    glDeleteTextures(1, &name);
}

}  // namespace
