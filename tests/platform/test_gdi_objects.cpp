// Device contexts, the object table and bitmap creation.
#include "tests/support/GdiTestSupport.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cstdint>
#include <cstdlib>

using namespace platform;
using namespace gditest;

namespace {

// The screen context reports 96 DPI on both axes and 32 bits per pixel; ReleaseDC returns 1 for
// it, while DeleteDC refuses it, so it must be given back through ReleaseDC.
TEST(GdiScreen, ReportsNinetySixDpiAndThirtyTwoBits) {
    HDC screen = GetDC(nullptr);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(GetObjectType(screen), OBJ_DC);
    EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSX), 96);
    EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSY), 96);
    EXPECT_EQ(GetDeviceCaps(screen, BITSPIXEL), 32);
    EXPECT_EQ(ReleaseDC(nullptr, screen), 1);
    EXPECT_FALSE(DeleteDC(screen));
}

TEST(GdiMemoryDC, StartsWithTheStockMonochromeBitmap) {
    HDC screen = GetDC(nullptr);
    // Both a null base and the screen context give a memory context, and each must start with a
    // 1x1, 1-bit stock bitmap that has no pixel memory.
    for (HDC base : {static_cast<HDC>(nullptr), screen}) {
        HDC dc = CreateCompatibleDC(base);
        ASSERT_NE(dc, nullptr);
        EXPECT_EQ(GetObjectType(dc), OBJ_MEMDC);
        HGDIOBJ stock = GetCurrentObject(dc, OBJ_BITMAP);
        BITMAP bm;
        // GetObjectA returns the number of bytes written, here the full size of BITMAP.
        ASSERT_EQ(GetObjectA(stock, sizeof bm, &bm), int(sizeof bm));
        EXPECT_EQ(bm.bmWidth, 1);
        EXPECT_EQ(bm.bmHeight, 1);
        EXPECT_EQ(bm.bmBitsPixel, 1);
        EXPECT_EQ(bm.bmBits, nullptr);
        // The stock bitmap survives an attempt to delete it.
        EXPECT_TRUE(DeleteObject(stock));
        // DeleteObject reports success yet the stock bitmap stays, so a memory context still has
        // its default to select back in.
        EXPECT_EQ(GetObjectType(stock), OBJ_BITMAP);
        EXPECT_TRUE(DeleteDC(dc));
        EXPECT_EQ(GetObjectType(dc), 0u);
    }
    ReleaseDC(nullptr, screen);
}

// A bitmap selected into one memory context cannot be selected into a second one, or deleted,
// until it is swapped out again.
TEST(GdiMemoryDC, ABitmapLivesInOneContextAtATime) {
    BITMAPINFO info = MakeInfo(2, 2, 32);
    HDC first = CreateCompatibleDC(nullptr);
    HDC second = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateDIBSection(first, &info, DIB_RGB_COLORS, nullptr, nullptr, 0);
    ASSERT_NE(bitmap, nullptr);

    // SelectObject returns the object it replaced, and that is the same stock bitmap the untouched
    // second context still holds, so contexts share one stock object.
    HGDIOBJ stock = SelectObject(first, bitmap);
    EXPECT_EQ(stock, GetCurrentObject(second, OBJ_BITMAP));
    EXPECT_EQ(GetCurrentObject(first, OBJ_BITMAP), bitmap);
    // A null return signals the refusal, and the second context keeps its stock bitmap.
    EXPECT_EQ(SelectObject(second, bitmap), nullptr);
    // Deleting a selected bitmap fails and leaves it alive.
    EXPECT_FALSE(DeleteObject(bitmap));
    EXPECT_EQ(GetObjectType(bitmap), OBJ_BITMAP);

    // Selecting the stock bitmap back returns the section and frees it for the second context.
    EXPECT_EQ(SelectObject(first, stock), bitmap);
    EXPECT_EQ(SelectObject(second, bitmap), stock);
    // Deleting the context releases the bitmap, which it does not own.
    EXPECT_TRUE(DeleteDC(second));
    // The bitmap outlives the context it was selected into and still needs its own DeleteObject.
    EXPECT_EQ(GetObjectType(bitmap), OBJ_BITMAP);
    EXPECT_TRUE(DeleteObject(bitmap));
    EXPECT_EQ(GetObjectType(bitmap), 0u);
    EXPECT_TRUE(DeleteDC(first));
}

TEST(GdiMemoryDC, BrushesSwapLikeBitmapsAndAreFreed) {
    HDC dc = CreateCompatibleDC(nullptr);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    ASSERT_NE(red, nullptr);
    EXPECT_EQ(GetObjectType(red), OBJ_BRUSH);
    HGDIOBJ original = SelectObject(dc, red);
    EXPECT_EQ(GetObjectType(original), OBJ_BRUSH);
    EXPECT_EQ(GetCurrentObject(dc, OBJ_BRUSH), red);
    EXPECT_FALSE(DeleteObject(red)); // still selected
    EXPECT_EQ(SelectObject(dc, original), red);
    EXPECT_TRUE(DeleteObject(red));
    EXPECT_EQ(GetObjectType(red), 0u);
    EXPECT_TRUE(DeleteDC(dc));
}

// Handles of deleted objects, an arbitrary small value, all-ones and null are passed to each entry
// point as an object, a context, a bitmap and a brush. Each call must fail without disturbing the
// valid context dc.
TEST(GdiHandles, StaleAndForgedHandlesAreRefused) {
    BITMAPINFO info = MakeInfo(2, 2, 32);
    HBITMAP stale = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, nullptr, nullptr, 0);
    ASSERT_TRUE(DeleteObject(stale));
    HDC staleDC = CreateCompatibleDC(nullptr);
    ASSERT_TRUE(DeleteDC(staleDC));
    HDC dc = CreateCompatibleDC(nullptr);

    // stale and staleDC were deleted first, so their values were once issued but no longer name
    // live objects.
    const HGDIOBJ bad[] = {stale, staleDC, reinterpret_cast<HGDIOBJ>(uintptr_t(0x1234)),
                           reinterpret_cast<HGDIOBJ>(intptr_t(-1)), nullptr};
    for (HGDIOBJ handle : bad) {
        SCOPED_TRACE(handle);
        auto* asDC = static_cast<HDC>(handle);
        BITMAP bm;
        EXPECT_EQ(GetObjectType(handle), 0u);
        EXPECT_EQ(GetObjectA(handle, sizeof bm, &bm), 0);
        EXPECT_FALSE(DeleteObject(handle));
        EXPECT_FALSE(DeleteDC(asDC));
        EXPECT_EQ(SelectObject(dc, handle), nullptr);
        // Selecting the live context's stock bitmap into a bad context must fail, not detach the
        // bitmap from dc.
        EXPECT_EQ(SelectObject(asDC, GetCurrentObject(dc, OBJ_BITMAP)), nullptr);
        EXPECT_EQ(GetDeviceCaps(asDC, BITSPIXEL), 0);
        // Null is skipped here because CreateCompatibleDC(nullptr) is valid and gives a memory
        // context.
        if (handle != nullptr) {
            EXPECT_EQ(CreateCompatibleDC(asDC), nullptr);
        }
        EXPECT_FALSE(BitBlt(dc, 0, 0, 1, 1, asDC, 0, 0, SRCCOPY));
        EXPECT_FALSE(BitBlt(asDC, 0, 0, 1, 1, dc, 0, 0, SRCCOPY));
        uint8_t pixels[8] = {};
        // Only the bitmap argument is bad while dc and info are valid, so the 0 result comes from
        // the handle check alone.
        EXPECT_EQ(GetDIBits(dc, static_cast<HBITMAP>(handle), 0, 1, pixels, &info, DIB_RGB_COLORS), 0);
        RECT rect{0, 0, 1, 1};
        EXPECT_EQ(FillRect(dc, &rect, static_cast<HBRUSH>(handle)), 0);
    }
    // dc is still a memory context after all the refused calls.
    EXPECT_EQ(GetObjectType(dc), OBJ_MEMDC);
    DeleteDC(dc);
}

// A DIB section reports both a BITMAP and the BITMAPINFOHEADER it was created from.
TEST(GdiGetObject, DescribesADibSectionWithItsCreationHeader) {
    // Height -3 asks for a top-down section.
    BITMAPINFO info = MakeInfo(5, -3, 24);
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(bitmap, nullptr);

    DIBSECTION ds;
    ASSERT_EQ(GetObjectA(bitmap, sizeof ds, &ds), int(sizeof ds));
    EXPECT_EQ(ds.dsBm.bmWidth, 5);
    // The BITMAP part gives the height as positive, while dsBmih keeps the signed -3.
    EXPECT_EQ(ds.dsBm.bmHeight, 3);
    // Rows are padded to four bytes: 5 pixels x 3 bytes = 15, rounded up to 16.
    EXPECT_EQ(ds.dsBm.bmWidthBytes, 16);
    EXPECT_EQ(ds.dsBm.bmBitsPixel, 24);
    EXPECT_EQ(ds.dsBm.bmPlanes, 1);
    EXPECT_EQ(ds.dsBm.bmBits, bits);
    EXPECT_EQ(ds.dsBmih.biWidth, 5);
    EXPECT_EQ(ds.dsBmih.biHeight, -3);
    EXPECT_EQ(ds.dsBmih.biBitCount, 24);

    BITMAP bm;
    ASSERT_EQ(GetObjectA(bitmap, sizeof bm, &bm), int(sizeof bm));
    EXPECT_EQ(bm.bmBits, bits);
    // A buffer one byte shorter than BITMAP, or a null buffer with a nonzero size, gets 0 rather
    // than a partial copy.
    EXPECT_EQ(GetObjectA(bitmap, sizeof bm - 1, &bm), 0);
    EXPECT_EQ(GetObjectA(bitmap, sizeof bm, nullptr), 0);
    DeleteObject(bitmap);
}

// A bitmap from CreateDIBitmap reports a null bmBits, so its pixel memory cannot be reached
// through GetObjectA.
TEST(GdiGetObject, ADeviceBitmapHidesItsMemory) {
    BITMAPINFOHEADER header = MakeInfo(7, 4, 24).bmiHeader;
    HBITMAP bitmap = CreateDIBitmap(nullptr, &header, 0, nullptr, nullptr, DIB_RGB_COLORS);
    ASSERT_NE(bitmap, nullptr);
    DIBSECTION ds;
    // Not a section: only the BITMAP part is reported, even into a larger buffer.
    ASSERT_EQ(GetObjectA(bitmap, sizeof ds, &ds), int(sizeof(BITMAP)));
    EXPECT_EQ(ds.dsBm.bmWidth, 7);
    EXPECT_EQ(ds.dsBm.bmHeight, 4);
    // The header asked for 24 bits, yet the bitmap holds 32 bits per pixel: 7 pixels x 4 bytes
    // gives 28 bytes per row.
    EXPECT_EQ(ds.dsBm.bmBitsPixel, 32);
    EXPECT_EQ(ds.dsBm.bmWidthBytes, 28);
    EXPECT_EQ(ds.dsBm.bmBits, nullptr);
    DeleteObject(bitmap);
}

// One CreateDIBSection case: the header shape, whether it must be accepted, and the row stride it
// must then report.
struct SectionCase {
    const char* name;
    int32_t width;
    int32_t height;
    uint16_t bitsPerPixel;
    uint32_t compression;
    bool accepted;
    int32_t rowBytes; // expected bmWidthBytes when accepted
};

class CreateDIBSectionCases : public ::testing::TestWithParam<SectionCase> {};

TEST_P(CreateDIBSectionCases, AcceptsOrRefuses) {
    const SectionCase& c = GetParam();
    BITMAPINFO info = c.compression == BI_BITFIELDS
                          ? MakeBitfieldInfo(c.width, c.height, c.bitsPerPixel, 0xF800, 0x07E0, 0x001F)
                          : MakeInfo(c.width, c.height, c.bitsPerPixel);
    info.bmiHeader.biCompression = c.compression;
    // bits starts non-null so the test can see a refusal reset it to null rather than leave it
    // alone.
    void* bits = reinterpret_cast<void*>(uintptr_t(1));
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!c.accepted) {
        EXPECT_EQ(bitmap, nullptr);
        EXPECT_EQ(bits, nullptr);
        return;
    }
    ASSERT_NE(bitmap, nullptr);
    ASSERT_NE(bits, nullptr);
    BITMAP bm;
    ASSERT_EQ(GetObjectA(bitmap, sizeof bm, &bm), int(sizeof bm));
    EXPECT_EQ(bm.bmWidthBytes, c.rowBytes);
    EXPECT_EQ(bm.bmBitsPixel, c.bitsPerPixel);
    const auto* bytes = static_cast<const uint8_t*>(bits);
    // The pixel memory spans rowBytes times the absolute height, because a negative height only
    // flips the row order; every byte must start at zero.
    const size_t size = size_t(c.rowBytes) * size_t(std::abs(c.height));
    for (size_t i = 0; i < size; ++i) {
        ASSERT_EQ(bytes[i], 0) << "byte " << i;
    }
    EXPECT_TRUE(DeleteObject(bitmap));
}

// Row strides round up to four bytes: 33 one-bit pixels take 5 bytes, padded to 8; 9 four-bit
// pixels take 5, padded to 8; 3 pixels at 32 bits take 12. The refused cases cover unsupported
// depths, bitfields at 24 bits, RLE, non-positive or extreme sizes, and pixel memory of 2^31 bytes
// or more.
INSTANTIATE_TEST_SUITE_P(
    Shapes, CreateDIBSectionCases,
    ::testing::Values(
        SectionCase{"mono", 33, 2, 1, BI_RGB, true, 8}, SectionCase{"nibbles", 9, 2, 4, BI_RGB, true, 8},
        SectionCase{"bytes", 5, -2, 8, BI_RGB, true, 8}, SectionCase{"rgb555", 3, 2, 16, BI_RGB, true, 8},
        SectionCase{"rgb565", 3, 2, 16, BI_BITFIELDS, true, 8}, SectionCase{"rgb24", 5, 3, 24, BI_RGB, true, 16},
        SectionCase{"bgra", 3, -1, 32, BI_RGB, true, 12}, SectionCase{"bitfields32", 3, 1, 32, BI_BITFIELDS, true, 12},
        SectionCase{"twoBits", 4, 4, 2, BI_RGB, false, 0}, SectionCase{"noDepth", 4, 4, 0, BI_RGB, false, 0},
        SectionCase{"bitfields24", 4, 4, 24, BI_BITFIELDS, false, 0}, SectionCase{"rle8", 4, 4, 8, BI_RLE8, false, 0},
        SectionCase{"zeroWidth", 0, 4, 32, BI_RGB, false, 0}, SectionCase{"negativeWidth", -1, 4, 32, BI_RGB, false, 0},
        SectionCase{"zeroHeight", 4, 0, 32, BI_RGB, false, 0},
        SectionCase{"lowestHeight", 4, INT32_MIN, 32, BI_RGB, false, 0},
        // 32768 x 4 bytes x 16384 rows is 2^31 bytes, one beyond the limit.
        SectionCase{"twoGigabytes", 32768, 16384, 32, BI_RGB, false, 0},
        SectionCase{"twoGigabytesTopDown", 32768, -16384, 32, BI_RGB, false, 0},
        SectionCase{"rowTooLong", 0x20000000, 1, 32, BI_RGB, false, 0},
        SectionCase{"wideProductOverflow", INT32_MAX, INT32_MAX, 32, BI_RGB, false, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// A usage value other than DIB_RGB_COLORS, a non-null section handle and a null header each give a
// null bitmap, and bits stays null.
TEST(GdiCreateDIBSection, RefusesOtherUsageAndFileSections) {
    BITMAPINFO info = MakeInfo(2, 2, 32);
    void* bits = nullptr;
    EXPECT_EQ(CreateDIBSection(nullptr, &info, 1, &bits, nullptr, 0), nullptr);
    EXPECT_EQ(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, reinterpret_cast<HANDLE>(8), 0), nullptr);
    EXPECT_EQ(CreateDIBSection(nullptr, nullptr, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
    EXPECT_EQ(bits, nullptr);
}

#if !defined(__SANITIZE_ADDRESS__)
// Runs in a child process whose address space is too small for the pixel memory.
[[noreturn]] void CreateSectionUnderMemoryLimit() {
    // Caps the child's address space at 256 MiB, so the 1 GiB pixel allocation must fail.
    const rlimit limit{256u << 20, 256u << 20};
    setrlimit(RLIMIT_AS, &limit);
    BITMAPINFO info = MakeInfo(16384, 16384, 32); // 1 GiB
    void* bits = nullptr;
    const bool refused = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0) == nullptr;
    // The exit code carries the result back: it is 0 only when both the handle and bits came back
    // null.
    std::exit(refused && bits == nullptr ? 0 : 1);
}
#endif

TEST(GdiCreateDIBSection, AllocationFailureIsRefusedNotACrash) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer reserves more address space than the limit allows";
#else
    // EXPECT_EXIT runs the function in a child process, so the lowered limit never reaches the
    // rest of the test run.
    EXPECT_EXIT(CreateSectionUnderMemoryLimit(), ::testing::ExitedWithCode(0), "");
#endif
}

} // namespace
