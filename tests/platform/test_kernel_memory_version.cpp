// Global memory blocks and the version query.
#include "platform/kernel/kernel.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace platform;

namespace {

TEST(GlobalMemory, ZeroedBlockLocksUnlocksAndFrees) {
    // GMEM_ZEROINIT must make all 64 bytes zero, which the loop checks before the block is filled
    // with 7.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 64);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(GlobalSize(block), 64u);
    auto* bytes = static_cast<uint8_t*>(GlobalLock(block));
    ASSERT_NE(bytes, nullptr);
    for (int i = 0; i < 64; ++i) {
        ASSERT_EQ(bytes[i], 0);
    }
    std::memset(bytes, 7, 64);
    EXPECT_EQ(GlobalLock(block), bytes); // nested lock, same memory
    EXPECT_TRUE(GlobalUnlock(block));    // still locked once
    EXPECT_FALSE(GlobalUnlock(block));   // now unlocked
    EXPECT_FALSE(GlobalUnlock(block));   // was not locked
    // The lock count is back at zero, yet a fresh lock still reaches the same bytes, so unlocking
    // keeps the data.
    EXPECT_EQ(static_cast<uint8_t*>(GlobalLock(block))[63], 7);
    // GlobalFree returns null on success and hands the handle back on failure, so a second free
    // returns it; after that, lock gives null and size gives 0.
    EXPECT_EQ(GlobalFree(block), nullptr);
    EXPECT_EQ(GlobalFree(block), block);
    EXPECT_EQ(GlobalLock(block), nullptr);
    EXPECT_EQ(GlobalSize(block), 0u);
}

TEST(GlobalMemory, EmptyBlocksAndForeignHandles) {
    // A zero-byte request still yields a handle of size 0 that can be freed.
    HGLOBAL empty = GlobalAlloc(GMEM_MOVEABLE, 0);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(GlobalSize(empty), 0u);
    EXPECT_EQ(GlobalFree(empty), nullptr);
    // A handle of another kind is not a memory block.
    const auto forged = reinterpret_cast<HGLOBAL>(uintptr_t(0x10008));
    // Lock and free both reject the handle, free by returning it unchanged.
    EXPECT_EQ(GlobalLock(forged), nullptr);
    EXPECT_EQ(GlobalFree(forged), forged);
}

TEST(GetVersion, ReportsWindowsTenOnNt) {
    // dwOSVersionInfoSize picks the record layout; 156 is the extended size these tests use, and
    // wServicePackMajor starts at 9 to prove the call overwrites it with 0.
    OSVERSIONINFOEXA info;
    info.dwOSVersionInfoSize = 156;
    info.wServicePackMajor = 9;
    ASSERT_TRUE(GetVersionExA(&info));
    EXPECT_EQ(info.dwOSVersionInfoSize, 156u);
    EXPECT_EQ(info.dwPlatformId, VER_PLATFORM_WIN32_NT);
    EXPECT_EQ(info.dwMajorVersion, 10u);
    EXPECT_EQ(info.dwMinorVersion, 0u);
    EXPECT_EQ(info.dwBuildNumber, 19045u);
    EXPECT_EQ(info.wServicePackMajor, 0);
    EXPECT_STREQ(info.szCSDVersion, "");
}

TEST(GetVersion, TheBasicRecordLeavesTheExtendedFieldsAlone) {
    OSVERSIONINFOEXA info;
    // With size 148 only the basic fields are written, so the marker values in the extended fields
    // survive.
    info.dwOSVersionInfoSize = 148;
    info.wServicePackMajor = 0xBEEF;
    info.wProductType = 0x5A;
    ASSERT_TRUE(GetVersionExA(&info));
    EXPECT_EQ(info.dwMajorVersion, 10u);
    EXPECT_EQ(info.wServicePackMajor, 0xBEEF);
    EXPECT_EQ(info.wProductType, 0x5A);
}

TEST(GetVersion, RefusesOtherRecordSizes) {
    // Only 148 and 156 are accepted: sizes one off either side, 0 and 284 are refused, and a null
    // record too; the test expects dwMajorVersion to read 0 after each refusal.
    for (uint32_t size : {0u, 147u, 149u, 155u, 157u, 284u}) {
        OSVERSIONINFOEXA info;
        info.dwOSVersionInfoSize = size;
        EXPECT_FALSE(GetVersionExA(&info)) << size;
        EXPECT_EQ(info.dwMajorVersion, 0u);
    }
    EXPECT_FALSE(GetVersionExA(nullptr));
}

TEST(GetVersion, TestsCanReportAnotherSystem) {
    OSVERSIONINFOEXA old;
    old.dwMajorVersion = 4;
    old.dwMinorVersion = 10;
    old.dwPlatformId = VER_PLATFORM_WIN32_WINDOWS;
    old.wServicePackMajor = 3;
    // The override is reported for every later call until SetReportedVersionForTesting gets null,
    // while the caller's own size field of 156 is kept in the answer.
    SetReportedVersionForTesting(&old);
    OSVERSIONINFOEXA info;
    info.dwOSVersionInfoSize = 156;
    ASSERT_TRUE(GetVersionExA(&info));
    EXPECT_EQ(info.dwOSVersionInfoSize, 156u);
    EXPECT_EQ(info.dwPlatformId, VER_PLATFORM_WIN32_WINDOWS);
    EXPECT_EQ(info.dwMajorVersion, 4u);
    EXPECT_EQ(info.dwMinorVersion, 10u);
    EXPECT_EQ(info.wServicePackMajor, 3);

    // Passing null brings back the default answer of 10.0 on the NT platform, as the last checks
    // show.
    SetReportedVersionForTesting(nullptr);
    ASSERT_TRUE(GetVersionExA(&info));
    EXPECT_EQ(info.dwMajorVersion, 10u);
    EXPECT_EQ(info.dwPlatformId, VER_PLATFORM_WIN32_NT);
}

} // namespace
