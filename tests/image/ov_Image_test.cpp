/*
 * Checks ov_Image as a pixel container: how it sizes and keeps its storage, where a pixel lies in
 * it, and what reads, writes, copies and texture handling do at the limits. The picture has its
 * own width and height inside a storage block that may be larger, and many cases depend on that
 * difference. Pixels go in through the setters, fill, paste or extract and are checked through the
 * getters or the raw buffer. Refused writes must leave the pixels and the dirty flag alone.
 */
#include "image/ov_Image.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <iterator>

#include "appearance/ov_Color.h"

namespace {

// Each storage side is the next power of two at or above the picture side, but at least 64 and at
// most 131072. So 65 by 129 gets 128 by 256, while 64 stays 64.
TEST(Image, StorageSizeRule) {
    struct Case {
        int w, h, bw, bh;
    };
    const Case cases[] = {
        {100, 30, 128, 64},     {64, 64, 64, 64},        {1, 1, 64, 64},
        {65, 129, 128, 256},    {128, 127, 128, 128},    {65536, 1, 65536, 64},
        {65537, 2, 131072, 64}, {131072, 1, 131072, 64},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
        ov_Image image(c.w, c.h);
        EXPECT_EQ(image.getWidth(), c.w);
        EXPECT_EQ(image.getHeight(), c.h);
        EXPECT_EQ(image.getBufferSize().width, c.bw);
        EXPECT_EQ(image.getBufferSize().height, c.bh);
        EXPECT_NE(image.getPixelBuffer(), nullptr);
        EXPECT_EQ(image.getObjectType(), OV_IMAGE);
    }
    EXPECT_EQ(ov_Image::storageSize(INT_MAX), 131072);
}

// A side that is zero, negative or over 131072 leaves the image without storage, even if it had
// some before.
TEST(Image, EmptyAndOutOfModelSizes) {
    const int sizes[][2] = {{0, 0},       {0, 5},      {5, 0},      {-3, 4},
                            {4, INT_MIN}, {131073, 1}, {1, INT_MAX}};
    for (const auto& s : sizes) {
        SCOPED_TRACE(testing::Message() << s[0] << " x " << s[1]);
        ov_Image image(8, 8);
        image.allocate(s[0], s[1], true);
        EXPECT_FALSE(image.holdsStorage());
        EXPECT_EQ(image.getWidth(), 0);
        EXPECT_EQ(image.getBufferSize().width, 0);
        EXPECT_EQ(image.getPixelBuffer(), nullptr);
        EXPECT_EQ(image.getRed(0, 0), -1);
        EXPECT_FALSE(image.setPixel(0, 0, 1, 2, 3, 4));
    }
    ov_Image image;
    EXPECT_FALSE(image.allocate(131073, 1, true));
    EXPECT_TRUE(image.allocate(0, 0, true));
}

// What decides is the storage size, not the picture size: while it stays the same, the buffer is
// reused, and its contents go only if the last argument asks for clearing.
TEST(Image, AllocateKeepsContentsOnlyForTheSameStorage) {
    ov_Image image(10, 10);
    image.setPixel(3, 9, 1, 2, 3, 4);  // bottom row: storage row 0
    const unsigned char* before = image.getPixelBuffer();
    image.allocate(10, 10, false);
    EXPECT_EQ(image.getPixelBuffer(), before);
    EXPECT_EQ(image.getRed(3, 9), 1);
    EXPECT_EQ(image.getAlpha(3, 9), 4);

    // Same storage, different picture height: the storage stays as it is, so
    // the pixel shows up one row higher in picture coordinates.
    image.allocate(20, 11, false);
    // Storage row 0 is picture row height - 1, so the pixel set at y = 9 of 10 rows is now at y =
    // 10 of 11.
    EXPECT_EQ(image.getRed(3, 10), 1);

    image.allocate(20, 11, true);
    EXPECT_EQ(image.getRed(3, 10), 0);

    image.setPixel(0, 0, 9, 9, 9, 9);
    image.allocate(65, 11, false);  // new storage size: contents go
    EXPECT_EQ(image.getBufferSize().width, 128);
    for (int y = 0; y < 11; ++y)
        for (int x = 0; x < 65; ++x) ASSERT_EQ(image.getRed(x, y) + image.getAlpha(x, y), 0);
}

TEST(Image, PixelLayoutIsBottomUp) {
    ov_Image image(3, 2);
    ASSERT_TRUE(image.setPixel(2, 0, 10, 20, 30, 40));
    // The byte offset is 4 * (x + storage width * (height - 1 - y)), here 4 * (2 + 64 * 1) = 264.
    // Rows are 64 pixels apart although the picture is only 3 wide.
    const unsigned char* p = image.getPixelBuffer() + 4 * (2 + 64 * (2 - 1 - 0));
    EXPECT_EQ(p[0], 10);
    EXPECT_EQ(p[1], 20);
    EXPECT_EQ(p[2], 30);
    EXPECT_EQ(p[3], 40);
    ASSERT_TRUE(image.setPixel(0, 1, 50, 60, 70, 80));
    EXPECT_EQ(image.getPixelBuffer()[0], 50);  // bottom-left picture pixel is storage byte 0
}

TEST(Image, OutOfRangeAccess) {
    ov_Image image(5, 4);
    // The limit is the picture, not the storage: (5, 0) and (0, 4) lie in the 64 by 64 block but
    // still count as outside.
    const int points[][2] = {{5, 0}, {-1, 0}, {0, 4}, {0, -1}, {INT_MAX, 0}, {0, INT_MIN}, {64, 0}};
    for (const auto& pt : points) {
        SCOPED_TRACE(testing::Message() << pt[0] << ", " << pt[1]);
        EXPECT_FALSE(image.isInside(pt[0], pt[1]));
        EXPECT_EQ(image.getRed(pt[0], pt[1]), -1);
        EXPECT_EQ(image.getGreen(pt[0], pt[1]), -1);
        EXPECT_EQ(image.getBlue(pt[0], pt[1]), -1);
        EXPECT_EQ(image.getAlpha(pt[0], pt[1]), -1);
        // A new image starts dirty, so the flag is cleared first; otherwise a stray mark would go
        // unnoticed.
        image.setDirty(false);
        EXPECT_FALSE(image.setPixel(pt[0], pt[1], 1, 1, 1, 1));
        EXPECT_FALSE(image.setRed(pt[0], pt[1], 1));
        EXPECT_FALSE(image.setAlpha(pt[0], pt[1], 1));
        EXPECT_FALSE(image.setPixelColor(pt[0], pt[1], ov_Color(1.0, 1.0, 1.0)));
        EXPECT_FALSE(image.isDirty());  // failed writes change nothing
        const ov_Color c = image.getPixelColor(pt[0], pt[1]);
        EXPECT_EQ(c.getR(), 0.0f);
        EXPECT_EQ(c.getG(), 0.0f);
        EXPECT_EQ(c.getB(), 0.0f);
    }
    EXPECT_TRUE(image.isInside(4, 3));
}

TEST(Image, SettersClamp) {
    ov_Image image(2, 2);
    ASSERT_TRUE(image.setPixel(0, 0, 300, -5, 128, 255));
    EXPECT_EQ(image.getRed(0, 0), 255);
    EXPECT_EQ(image.getGreen(0, 0), 0);
    EXPECT_EQ(image.getBlue(0, 0), 128);
    EXPECT_EQ(image.getAlpha(0, 0), 255);

    const int values[][2] = {{256, 255},   {255, 255},     {0, 0},  {-1, 0},
                             {INT_MIN, 0}, {INT_MAX, 255}, {77, 77}};
    for (const auto& v : values) {
        SCOPED_TRACE(v[0]);
        ASSERT_TRUE(image.setRed(1, 1, v[0]));
        ASSERT_TRUE(image.setGreen(1, 1, v[0]));
        ASSERT_TRUE(image.setBlue(1, 1, v[0]));
        ASSERT_TRUE(image.setAlpha(1, 1, v[0]));
        EXPECT_EQ(image.getRed(1, 1), v[1]);
        EXPECT_EQ(image.getGreen(1, 1), v[1]);
        EXPECT_EQ(image.getBlue(1, 1), v[1]);
        EXPECT_EQ(image.getAlpha(1, 1), v[1]);
    }
    ASSERT_TRUE(image.setPixelRGB(1, 0, 1, 2, 3));
    EXPECT_EQ(image.getAlpha(1, 0), 255);
}

TEST(Image, ColourAccess) {
    ov_Image image(2, 1);
    ov_Color c(0.2, 0.5, 1.0);
    c.setA(0.0);
    ASSERT_TRUE(image.setPixelColor(0, 0, c));
    // 0.2 * 255 is 50.99999 in float arithmetic: the small offset keeps it 51.
    EXPECT_EQ(image.getRed(0, 0), 51);
    // 0.5 * 255 is 127.5, and the fraction is cut off rather than rounded up.
    EXPECT_EQ(image.getGreen(0, 0), 127);
    EXPECT_EQ(image.getBlue(0, 0), 255);
    EXPECT_EQ(image.getAlpha(0, 0), 0);

    image.setPixel(1, 0, 255, 0, 51, 102);
    const ov_Color got = image.getPixelColor(1, 0);
    EXPECT_FLOAT_EQ(got.getR(), 1.0f);
    EXPECT_FLOAT_EQ(got.getG(), 0.0f);
    EXPECT_FLOAT_EQ(got.getB(), 0.2f);
    EXPECT_FLOAT_EQ(got.getA(), 0.4f);
}

// Fill writes the whole storage, 64 * 64 = 4096 pixels for this 3 by 2 picture. Unlike the setters
// it does not clamp: one value outside 0 to 255 cancels the call.
TEST(Image, FillCoversPaddingAndIgnoresBadValues) {
    ov_Image image(3, 2);
    image.fill(1, 2, 3, 4);
    const ov_ImageSize s = image.getBufferSize();
    const unsigned char* p = image.getPixelBuffer();
    for (int i = 0; i < s.width * s.height; ++i) {
        ASSERT_EQ(p[4 * i], 1);
        ASSERT_EQ(p[4 * i + 3], 4);
    }
    const int bad[][4] = {{256, 0, 0, 0}, {0, -1, 0, 0}, {0, 0, 999, 0}, {0, 0, 0, -7}};
    for (const auto& v : bad) {
        image.setDirty(false);
        image.fill(v[0], v[1], v[2], v[3]);
        EXPECT_EQ(image.getRed(0, 0), 1);
        EXPECT_FALSE(image.isDirty());
    }
    ov_Image empty;
    empty.fill(1, 2, 3, 4);  // no storage: nothing to do
    EXPECT_FALSE(empty.holdsStorage());
}

TEST(Image, PasteCopiesTopDownAndIgnoresMisfits) {
    ov_Image source(2, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 2; ++x) source.setPixel(x, y, 10 * y + x, 0, 0, 255);
    ov_Image target(5, 5);
    // The position is where the source's top-left pixel lands; 3 + 2 and 2 + 3 both equal 5, so
    // the source just fits into the corner.
    target.paste(&source, 3, 2);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 2; ++x) EXPECT_EQ(target.getRed(3 + x, 2 + y), 10 * y + x);
    EXPECT_EQ(target.getAlpha(2, 2), 0);

    // A source that does not fit is skipped, not clipped: 4 + 2 exceeds 5. With INT_MAX, adding
    // the source size in int would overflow, so the bounds check must not depend on that sum.
    const int misfits[][2] = {{4, 0}, {0, 3}, {-1, 0}, {0, -1}, {INT_MAX, 0}, {0, INT_MAX}};
    for (const auto& m : misfits) {
        SCOPED_TRACE(testing::Message() << m[0] << ", " << m[1]);
        ov_Image t(5, 5);
        t.setDirty(false);
        t.paste(&source, m[0], m[1]);
        EXPECT_FALSE(t.isDirty());
        EXPECT_EQ(t.getAlpha(4, 4), 0);
    }
    target.paste(nullptr, 0, 0);
    target.paste(&target, 0, 0);  // onto itself: allowed, changes nothing
    EXPECT_EQ(target.getRed(4, 4), 21);
}

TEST(Image, ExtractCases) {
    ov_Image source(6, 4);
    // Red holds x and green holds y, so an extracted pixel tells where it came from: (3, 2) of the
    // part is (2 + 3, 1 + 2) = (5, 3) of the source.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x) source.setPixel(x, y, x, y, 7, 200);
    ov_Image part(1, 1);
    ASSERT_TRUE(part.extract(&source, 2, 1, 4, 3));
    EXPECT_EQ(part.getWidth(), 4);
    EXPECT_EQ(part.getHeight(), 3);
    EXPECT_EQ(part.getRed(0, 0), 2);  // top row of the rectangle becomes row 0
    EXPECT_EQ(part.getGreen(0, 0), 1);
    EXPECT_EQ(part.getRed(3, 2), 5);
    EXPECT_EQ(part.getGreen(3, 2), 3);

    struct Bad {
        int x, y, w, h;
    };
    const Bad bad[] = {{-1, 0, 1, 1}, {0, -1, 1, 1}, {0, 0, 0, 1},       {0, 0, 1, 0},
                       {3, 0, 4, 1},  {0, 2, 1, 3},  {1, 0, INT_MAX, 1}, {0, 1, 1, INT_MAX}};
    for (const Bad& b : bad) {
        SCOPED_TRACE(testing::Message() << b.x << " " << b.y << " " << b.w << " " << b.h);
        EXPECT_FALSE(part.extract(&source, b.x, b.y, b.w, b.h));
        EXPECT_EQ(part.getWidth(), 4);  // unchanged
    }
    EXPECT_FALSE(part.extract(nullptr, 0, 0, 1, 1));
    // Extracting from itself is refused, while paste accepts its own image.
    EXPECT_FALSE(part.extract(&part, 0, 0, 1, 1));
    ov_Image empty;
    EXPECT_FALSE(part.extract(&empty, 0, 0, 1, 1));
}

TEST(Image, AssignAndCopiesAreIndependent) {
    ov_Image a(70, 3);
    a.fill(9, 8, 7, 6);
    a.setPixel(69, 2, 1, 2, 3, 4);
    ov_Image b(a);
    ov_Image c(5, 5);
    c = a;
    for (const ov_Image* copy : {&b, &c}) {
        EXPECT_EQ(copy->getWidth(), 70);
        EXPECT_EQ(copy->getBufferSize().width, 128);
        EXPECT_NE(copy->getPixelBuffer(), a.getPixelBuffer());
        EXPECT_EQ(copy->getRed(69, 2), 1);
        EXPECT_EQ(copy->getPixelBuffer()[4 * 127], 9);  // padding copied too
    }
    b.setPixel(69, 2, 0, 0, 0, 0);
    EXPECT_EQ(a.getRed(69, 2), 1);

    // Self-assignment must keep the pixels, which would be lost if the old storage were released
    // before copying.
    a.assign(a);
    EXPECT_EQ(a.getRed(69, 2), 1);
    c = c;
    EXPECT_EQ(c.getRed(69, 2), 1);

    ov_Image empty;
    b.assign(empty);
    EXPECT_FALSE(b.holdsStorage());
}

TEST(Image, DirtyTracking) {
    ov_Image image(4, 4);
    EXPECT_TRUE(image.isDirty());
    image.setDirty(false);
    EXPECT_FALSE(image.isDirty());
    ov_ImageRect r = image.getDirtyRect();
    EXPECT_EQ(r.x + r.y + r.w + r.h, 0);

    image.setDirtyRect(1, 2, 3, 4);
    EXPECT_TRUE(image.isDirty());
    r = image.getDirtyRect();
    EXPECT_EQ(r.x, 1);
    EXPECT_EQ(r.h, 4);

    ov_Image source(1, 1);
    // Each of these writes must leave the image dirty and turn a narrower rectangle into -1 in its
    // four fields, even when only one channel changes or the storage stays the same.
    const std::function<void(ov_Image&)> writes[] = {
        [](ov_Image& i) { i.setPixel(0, 0, 1, 1, 1, 1); },
        [](ov_Image& i) { i.setBlue(0, 0, 1); },
        [](ov_Image& i) { i.fill(0, 0, 0, 0); },
        [&](ov_Image& i) { i.paste(&source, 0, 0); },
        [&](ov_Image& i) { i.extract(&source, 0, 0, 1, 1); },
        [](ov_Image& i) { i.allocate(4, 4, false); },
        [](ov_Image& i) { i.release(); },
    };
    for (size_t k = 0; k < std::size(writes); ++k) {
        SCOPED_TRACE(k);
        ov_Image target(4, 4);
        target.setDirtyRect(1, 1, 1, 1);
        writes[k](target);
        r = target.getDirtyRect();
        EXPECT_TRUE(target.isDirty());
        EXPECT_EQ(r.x, -1);
        EXPECT_EQ(r.y, -1);
        EXPECT_EQ(r.w, -1);
        EXPECT_EQ(r.h, -1);
    }
}

ov_Image* gDropped = nullptr;
// Stands in for the code that deletes a texture: it sets the name to 0, so the image has nothing
// left to drop. It also clears the dirty flag, so a later dirty check passes only if the image
// marks itself after this call.
void recordDrop(ov_Image* image) {
    gDropped = image;
    image->setTextureName(0);
    image->setDirty(false);
}

TEST(Image, ReleaseDropsTheTextureAndStaysDirty) {
    // The dropper is set for the class, not for one image, so it has to be removed at the end, or
    // images in later tests could still call recordDrop.
    ov_Image::setTextureDropper(recordDrop);
    {
        ov_Image image(10, 10);
        image.setTextureName(5);
        image.allocate(10, 12, true);  // same storage: the texture stays
        EXPECT_EQ(gDropped, nullptr);
        image.allocate(100, 10, true);  // new storage: the texture goes
        EXPECT_EQ(gDropped, &image);
        EXPECT_EQ(image.getTextureName(), 0u);
        EXPECT_TRUE(image.isDirty());
        gDropped = nullptr;
        image.release();
        EXPECT_EQ(gDropped, nullptr);  // no texture any more: nothing to drop
        image.setTextureName(6);
    }
    // The pointer is only compared with null: the image is gone by now, so it must not be
    // followed.
    EXPECT_NE(gDropped, nullptr);  // destruction released it
    ov_Image::setTextureDropper(nullptr);
    gDropped = nullptr;
}

}  // namespace
