#include "engine/core/WindowIcon.h"

#include <gtest/gtest.h>

#include <cstddef>

namespace {

// The alpha of pixel (x, y) of an icon image.
unsigned Alpha(const TorvEngine::IconImage& image, unsigned x, unsigned y)
{
    return image.pixels[(std::size_t(y) * image.size + x) * 4 + 3];
}

TEST(WindowIcon, FiveSizesOfTheSamePicture)
{
    const auto icons = TorvEngine::MakeWindowIcons();
    const unsigned sizes[] = {256, 128, 64, 32, 16};
    ASSERT_EQ(icons.size(), 5u);
    const TorvEngine::IconImage& smallest = icons.back();
    for (std::size_t i = 0; i < icons.size(); ++i) {
        const TorvEngine::IconImage& icon = icons[i];
        ASSERT_EQ(icon.size, sizes[i]);
        ASSERT_EQ(icon.pixels.size(), std::size_t(icon.size) * icon.size * 4);
        // Every size shows the smallest one's picture, pixel block for block.
        const unsigned scale = icon.size / smallest.size;
        unsigned opaque = 0;
        for (unsigned y = 0; y < icon.size; ++y) {
            for (unsigned x = 0; x < icon.size; ++x) {
                ASSERT_EQ(Alpha(icon, x, y), Alpha(smallest, x / scale, y / scale)) << x << "," << y;
                opaque += Alpha(icon, x, y) == 255 ? 1 : 0;
            }
        }
        // A picture with a transparent surround, not an empty or solid square.
        EXPECT_GT(opaque, icon.size * icon.size / 4);
        EXPECT_LT(opaque, icon.size * icon.size);
    }
}

} // namespace
