// Without an OpenGL context the extension loader cannot start, and the
// loader says so before it even looks for the file.

#include <gtest/gtest.h>

#include "DDSTexture.h"

TEST(DDSTextureWithoutContext, ReportsExtensionLoaderFailure) {
    DDSTexture texture;
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(texture.load("sample.dds"), 0u);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Error : GLEWの初期化に失敗しました\n");
    EXPECT_EQ(texture.getTextureName(), 0u);
    EXPECT_EQ(texture.getPayload(), nullptr);
}
