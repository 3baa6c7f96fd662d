/*
 * Hands a BMP-coded file saved under a .jpg capture name to the fake window's capt, then expects
 * n() to give the work folder, the list to hold only that name, the file to start with the JPEG
 * marker FF D8, and cr() to be empty.
 */
#include "tests/support/FakeMainWindow.h"

#include "tests/support/Fixtures.h"

#include <gtest/gtest.h>

TEST(MainWindowServicesTest, ACaptureJoinsTheListAsAJpegWorkCopy) {
    fixtures::TempDir work;
    fixtures::FakeMainWindow window(work.path().string(), true);
    const std::string capture = work.file("05-03-12-10-15-30.jpg");
    ASSERT_TRUE(fixtures::RunCommand("convert -size 30x20 xc:teal bmp:" + fixtures::Quote(capture)));
    window.capt(capture, "05-03-12-10-15-30.jpg");
    EXPECT_EQ(window.n(), work.path().string());
    EXPECT_EQ(window.List1().entries(), std::vector<std::string>{"05-03-12-10-15-30.jpg"});
    const auto bytes = fixtures::ReadFile(capture);
    ASSERT_GE(bytes.size(), 2u);
    EXPECT_EQ(bytes[0], 0xFF); // JPEG data now
    EXPECT_EQ(bytes[1], 0xD8);
    EXPECT_EQ(window.cr(), "");
}
