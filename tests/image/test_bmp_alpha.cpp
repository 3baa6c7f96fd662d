// 32-bit BMPs whose header carries an alpha mask keep their transparency.
#include "image/cDib32.h"
#include "platform/little_endian.h"
#include "tests/support/Fixtures.h"
#include "tests/support/ImageCompare.h"

#include <gtest/gtest.h>

using fixtures::Quote;
using fixtures::RunCommand;

namespace {

// The same file with its 124-byte header cut to the 108-byte version 4 header.
std::vector<uint8_t> AsVersion4(const std::vector<uint8_t>& v5) {
    EXPECT_EQ(platform::LoadLE32(&v5[14]), 124u);
    std::vector<uint8_t> v4 = v5;
    v4.erase(v4.begin() + 14 + 108, v4.begin() + 14 + 124);
    platform::StoreLE32(&v4[14], 108);
    platform::StoreLE32(&v4[10], platform::LoadLE32(&v5[10]) - 16);
    platform::StoreLE32(&v4[2], uint32_t(v4.size()));
    return v4;
}

TEST(BmpAlphaMask, ImageMagicksTransparentBitmapsLoadWithTheirAlpha) {
    fixtures::TempDir dir;
    struct Case {
        const char* name;
        const char* picture; // ImageMagick arguments before the output file
        int32_t alpha, imageType;
    };
    const Case cases[] = {
        {"partial", "-size 5x4 gradient:red-blue -alpha set -channel A -fx 'i/4' +channel", 2, 6},
        // Only fully transparent and opaque pixels: already valid premultiplied data.
        {"simple", "-size 6x3 xc:none -fill 'rgb(10,200,30)' -draw 'rectangle 1,1 3,2'", 1, 7},
        {"opaque", "rose: -alpha set", 0, 1},
    };
    for (const Case& c : cases) {
        const std::string v5 = dir.file(std::string(c.name) + "_v5.bmp");
        ASSERT_TRUE(RunCommand(std::string("convert ") + c.picture + " -define bmp:subtype=ARGB8888 BMP:" + Quote(v5)))
            << c.name;
        const std::vector<uint8_t> bytes = fixtures::ReadFile(v5);
        ASSERT_EQ(platform::LoadLE32(&bytes[30]), 3u) << c.name << ": written with bit fields";
        const std::string v4 = dir.file(std::string(c.name) + "_v4.bmp");
        fixtures::WriteFile(v4, AsVersion4(bytes));
        for (const std::string& path : {v5, v4}) {
            cDib32 image;
            ASSERT_TRUE(image.LoadPicture_File(path)) << path;
            EXPECT_EQ(image.Alpha(), c.alpha) << path;
            // Straight alpha (code 6) is premultiplied on loading; an opaque file is a plain bitmap.
            EXPECT_EQ(image.ImageType(), c.alpha == 0 ? 1 : c.imageType) << path;
            ExpectMatchesImageMagick(image, v5, 1);
        }
    }
}

} // namespace
