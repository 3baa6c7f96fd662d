/*
 * Tests cDib32, a 32-bit bitmap holder: its empty state and the capability flags it derives from
 * the reported system version. It also covers creation, erasing, selection into a device context,
 * destruction, swapping and the size arithmetic of ScaleImage. ReportedVersion overrides the
 * version query for as long as it lives, and each test that needs it builds its image inside that
 * scope. The cDib32Friends helpers reach internal state (type, flags, original-format bytes) and
 * the load-finishing step, so pixel repair and classification can be tested on a single pixel.
 */
#include "cDib32_Friends.h"
#include "image/cDib32.h"

#include "platform/gdi/gdi.h"
#include "platform/kernel/kernel.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Makes the version query report another system while a test runs.
class ReportedVersion {
public:
    ReportedVersion(uint32_t platformId, uint32_t major, uint32_t minor, uint16_t servicePack) {
        record_.dwOSVersionInfoSize = 156;
        record_.dwPlatformId = platformId;
        record_.dwMajorVersion = major;
        record_.dwMinorVersion = minor;
        record_.wServicePackMajor = servicePack;
        // The override keeps a pointer to record_, so the record must outlive the registration;
        // the destructor removes it first.
        platform::SetReportedVersionForTesting(&record_);
    }
    // Restores the real version query, so later tests are not affected.
    ~ReportedVersion() { platform::SetReportedVersionForTesting(nullptr); }

private:
    platform::OSVERSIONINFOEXA record_;
};

TEST(cDib32, NewObjectIsEmpty) {
    cDib32 image;
    // An ImageType of -1 marks an object that holds no image.
    EXPECT_EQ(image.ImageType(), -1);
    EXPECT_EQ(image.Alpha(), 0);
    EXPECT_EQ(image.Width(), 0);
    EXPECT_EQ(image.Height(), 0);
    EXPECT_EQ(image.Handle(), nullptr);
    EXPECT_EQ(image.scanWidth(), 0);
    EXPECT_TRUE(image.isAlphaBlendFriendly());
    // High-quality interpolation starts out equal to the GDI+ setting.
    EXPECT_EQ(image.HighQualityInterpolation(), image.isGDIplusEnabled());
}

TEST(cDib32, CapabilityFlagsFollowTheSystemVersion) {
    struct Case {
        uint32_t platformId, major, minor;
        uint16_t sp;
        uint32_t flags;
    };
    const Case cases[] = {
        {1, 4, 0, 0, 32},      // the first consumer release
        {1, 4, 10, 0, 16},     // later consumer releases
        {2, 4, 0, 5, 32 | 64}, // NT 4 before service pack 6
        {2, 4, 0, 6, 64},      // NT 4 with service pack 6
        {2, 5, 0, 0, 9 | 64},  {2, 10, 0, 0, 9 | 64},
    };
    // A new override and a new image for each case, so flags from one version never carry into the
    // next.
    for (const Case& c : cases) {
        ReportedVersion version(c.platformId, c.major, c.minor, c.sp);
        cDib32 image;
        // Bit 2 depends on whether GDI+ is present; the others on the version alone.
        EXPECT_EQ(cDib32Friends::CapabilityFlags(image) & ~2u, c.flags)
            << c.platformId << " " << c.major << "." << c.minor;
    }
}

TEST(cDib32, AlphaBlendFriendlyNeedsSystemSupport) {
    // This version yields only flag 64, and the request to be AlphaBlend-friendly is refused.
    ReportedVersion version(2, 4, 0, 6);
    cDib32 image;
    image.isAlphaBlendFriendly(true);
    EXPECT_FALSE(image.isAlphaBlendFriendly());
}

TEST(cDib32, GdiPlusRefusedOnSystemsFlaggedWithout) {
    // This version yields only flag 32, and both GDI+ settings are refused.
    ReportedVersion version(1, 4, 0, 0);
    cDib32 image;
    image.isGDIplusEnabled(true);
    EXPECT_FALSE(image.isGDIplusEnabled());
    image.KeepGDIplusActive(true);
    EXPECT_FALSE(image.KeepGDIplusActive());
}

TEST(cDib32, InitializeDIB) {
    cDib32 image;
    // A negative height is accepted and reported as its magnitude. Rows are 10 × 4 = 40 bytes, so
    // the 5 rows hold the 200 zeroed bytes checked below.
    ASSERT_TRUE(image.InitializeDIB(10, -5));
    EXPECT_EQ(image.Width(), 10);
    EXPECT_EQ(image.Height(), 5);
    EXPECT_EQ(image.scanWidth(), 40);
    EXPECT_EQ(image.ImageType(), 0);
    EXPECT_EQ(image.Alpha(), 1);
    EXPECT_TRUE(std::all_of(image.BitsPointer(), image.BitsPointer() + 200, [](uint8_t b) { return b == 0; }));

    struct Case {
        int32_t width, height;
    };
    // Each case starts from a valid 2×2 image to show that a refused size also destroys the old
    // image. The 40000 × 40000 case would need 6,400,000,000 bytes of pixels.
    for (const Case c : {Case{-1, 5}, Case{5, 0}, Case{0, 5}, Case{40000, 40000}}) {
        ASSERT_TRUE(image.InitializeDIB(2, 2));
        EXPECT_FALSE(image.InitializeDIB(c.width, c.height)) << c.width << "x" << c.height;
        EXPECT_EQ(image.Handle(), nullptr);
        EXPECT_EQ(image.ImageType(), -1);
        EXPECT_EQ(image.Width(), 0);
    }
}

TEST(cDib32, EraseMakesEveryPixelTransparent) {
    cDib32 image;
    ASSERT_TRUE(image.InitializeDIB(2, 2));
    std::fill(image.BitsPointer(), image.BitsPointer() + 16, uint8_t(7));
    cDib32Friends::SetImageType(image, 1);
    image.Alpha(0);
    // Erasing zeroes every byte and returns type and alpha kind to the values a new image gets.
    image.EraseDIB();
    EXPECT_TRUE(std::all_of(image.BitsPointer(), image.BitsPointer() + 16, [](uint8_t b) { return b == 0; }));
    EXPECT_EQ(image.ImageType(), 0);
    EXPECT_EQ(image.Alpha(), 1);
}

TEST(cDib32, LoadDIBinDCSelectsOnceAndKeepsContextOnlyWhenManaged) {
    cDib32 image;
    // With no bitmap there is nothing to select, so no context is returned.
    EXPECT_EQ(image.LoadDIBinDC(true), nullptr); // nothing to select
    ASSERT_TRUE(image.InitializeDIB(4, 4));
    platform::HDC dc = image.LoadDIBinDC(true);
    ASSERT_NE(dc, nullptr);
    // Selecting again returns the same context rather than making a new one.
    EXPECT_EQ(image.LoadDIBinDC(true), dc);
    EXPECT_EQ(platform::GetCurrentObject(dc, platform::OBJ_BITMAP), image.Handle());
    // Unselecting returns null; an unmanaged context is deleted at that point.
    EXPECT_EQ(image.LoadDIBinDC(false), nullptr);
    EXPECT_EQ(platform::GetObjectType(dc), 0u) << "an unmanaged context is deleted";

    // A managed context survives the unselect with the bitmap taken out of it, and it is deleted
    // only when management is turned off.
    image.ManageOwnDC(true);
    dc = image.LoadDIBinDC(true);
    image.LoadDIBinDC(false);
    EXPECT_EQ(platform::GetObjectType(dc), platform::OBJ_MEMDC) << "a managed context stays";
    EXPECT_NE(platform::GetCurrentObject(dc, platform::OBJ_BITMAP), image.Handle());
    image.ManageOwnDC(false);
    EXPECT_EQ(platform::GetObjectType(dc), 0u);
}

TEST(cDib32, DestroyWhileSelectedFreesEverything) {
    cDib32 image;
    image.ManageOwnDC(true);
    ASSERT_TRUE(image.InitializeDIB(4, 4));
    platform::HDC dc = image.LoadDIBinDC(true);
    platform::HBITMAP bitmap = image.Handle();
    // Destroying while selected releases both the managed context and the bitmap.
    image.DestroyDIB();
    EXPECT_EQ(platform::GetObjectType(dc), 0u);
    EXPECT_EQ(platform::GetObjectType(bitmap), 0u);
    EXPECT_EQ(image.ImageType(), -1);
}

TEST(cDib32, SwapDIBsExchangesImages) {
    cDib32 a, b;
    ASSERT_TRUE(a.InitializeDIB(3, 2));
    ASSERT_TRUE(b.InitializeDIB(5, 7));
    cDib32Friends::SetImageType(a, 1);
    a.Alpha(0);
    cDib32Friends::SetImageType(b, 9);
    b.Alpha(2);
    cDib32Friends::SetOriginalFormatBytes(b, ByteArray({1, 2, 3}));
    // a is selected before the swap; the last check below shows its context holds the bitmap it
    // received.
    a.LoadDIBinDC(true); // a stays selected across the exchange
    const auto aHandle = a.Handle(), bHandle = b.Handle();

    a.SwapDIBs(&b);
    EXPECT_EQ(a.Handle(), bHandle);
    EXPECT_EQ(a.Width(), 5);
    EXPECT_EQ(a.Height(), 7);
    EXPECT_EQ(a.ImageType(), 9);
    EXPECT_EQ(a.Alpha(), 2);
    ByteArray source;
    // The original-format bytes move with the image, so b no longer has any.
    EXPECT_TRUE(a.GetOrginalFormat(source));
    EXPECT_EQ(source.bytes, (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_EQ(b.Handle(), aHandle);
    EXPECT_EQ(b.Width(), 3);
    EXPECT_EQ(b.Height(), 2);
    EXPECT_EQ(b.ImageType(), 1);
    EXPECT_FALSE(b.GetOrginalFormat(source));
    EXPECT_EQ(platform::GetCurrentObject(a.LoadDIBinDC(true), platform::OBJ_BITMAP), bHandle);

    cDib32 empty;
    // Swapping with an empty object leaves a empty and hands its image across.
    a.SwapDIBs(&empty);
    EXPECT_EQ(a.Handle(), nullptr);
    EXPECT_EQ(a.Width(), 0);
    EXPECT_EQ(empty.Width(), 5);
}

TEST(cDib32, ScaleImage) {
    cDib32 image;
    ASSERT_TRUE(image.InitializeDIB(50, 25));
    struct Case {
        int32_t mode, width, height;
    };
    // The image is 50×25 and the box is 100×100. Mode 1 keeps the original size, mode 0 scales up
    // keeping the 2:1 shape to 100×50, mode 2 fills the box, and codes 3 and -1 report the image's
    // own size.
    for (const Case c : {Case{1, 50, 25}, Case{0, 100, 50}, Case{2, 100, 100}, Case{3, 50, 25}, Case{-1, 50, 25}}) {
        int32_t w = 0, h = 0;
        image.ScaleImage(100, 100, w, h, c.mode);
        EXPECT_EQ(w, c.width) << "mode " << c.mode;
        EXPECT_EQ(h, c.height) << "mode " << c.mode;
    }
    int32_t w = 0, h = 0;
    // Mode 1 still shrinks to fit, keeping the shape: 50×25 into 10×10 gives 10×5.
    image.ScaleImage(10, 10, w, h, 1);
    EXPECT_EQ(w, 10);
    EXPECT_EQ(h, 5);
}

} // namespace

namespace {

// One pixel (blue, green, red, alpha) finished as a reader finishes a load.
TEST(FinishLoad, ClassifiesRepairsAndRecordsTheType) {
    struct Case {
        const char* why;
        std::array<uint8_t, 4> pixel;
        std::optional<int32_t> type;
        // repair and mayHaveAlpha are passed to FinishLoad; type is the reader's own type, if it
        // has one.
        bool repair, mayHaveAlpha;
        std::array<uint8_t, 4> after;
        int32_t alpha, imageType;
    };
    // clang-format off
    const Case cases[] = {
        {"opaque pixels have no alpha", {10, 20, 30, 255}, std::nullopt, true, true, {10, 20, 30, 255},
         AlphaKinds::None, ImageTypes::Opaque},
        {"valid premultiplied data is kept", {10, 20, 30, 128}, std::nullopt, true, true, {10, 20, 30, 128},
         AlphaKinds::Partial, ImageTypes::Premultiplied},
        {"straight alpha is premultiplied on repair", {200, 100, 50, 128}, std::nullopt, true, true,
         {100, 50, 25, 128}, AlphaKinds::Partial, ImageTypes::StraightAlpha},
        {"the reader's type wins", {200, 100, 50, 128}, ImageTypes::Tga, true, true, {100, 50, 25, 128},
         AlphaKinds::Partial, ImageTypes::Tga},
        {"no alpha makes every pixel opaque", {200, 100, 50, 0}, ImageTypes::Gif, true, false, {200, 100, 50, 255},
         AlphaKinds::None, ImageTypes::Gif},
    };
    // clang-format on
    for (const Case& c : cases) {
        cDib32 image;
        ASSERT_TRUE(image.InitializeDIB(1, 1));
        std::copy(c.pixel.begin(), c.pixel.end(), image.BitsPointer());
        // A pixel whose colour bytes all stay at or below its alpha counts as premultiplied and is
        // kept. Otherwise it is taken as straight alpha and scaled, for example 200 × 128 / 255 →
        // 100, 100 → 50 and 50 → 25.
        cDib32Friends::FinishLoad(image, c.type, c.repair, c.mayHaveAlpha);
        EXPECT_TRUE(std::equal(c.after.begin(), c.after.end(), image.BitsPointer())) << c.why;
        EXPECT_EQ(image.Alpha(), c.alpha) << c.why;
        EXPECT_EQ(image.ImageType(), c.imageType) << c.why;
    }
}

} // namespace
