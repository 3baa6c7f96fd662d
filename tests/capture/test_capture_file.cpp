/*
 * Checks how a capture is named and written. The name is the local moment as
 * day-month-year-hour-minute-second with a .jpg ending, and a name already taken gets -1, -2 and
 * so on. The file holds BMP data whatever its ending, and that data decodes back to the exact
 * pixels. A missing folder or a null picture fails and leaves nothing behind. LocalMoment builds a
 * time_point from local clock fields, so the expected names match the local time.
 */
#include "capture/CaptureFile.h"

#include "tests/support/Fixtures.h"

#include <QImage>

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>

namespace {

using quillex::capture::CaptureFileName;
using quillex::capture::SaveCapture;

std::chrono::system_clock::time_point LocalMoment(int year, int month, int day, int hour, int minute, int second) {
    std::tm fields{};
    fields.tm_year = year - 1900;
    fields.tm_mon = month - 1;
    fields.tm_mday = day;
    fields.tm_hour = hour;
    fields.tm_min = minute;
    fields.tm_sec = second;
    // Months count from 0, years from 1900, and -1 lets mktime decide daylight saving.
    fields.tm_isdst = -1;
    return std::chrono::system_clock::from_time_t(std::mktime(&fields));
}

// Every pixel's colour depends on its place, so any mismatch shows up. For example, pixel (2,3) is
// qRgb(60,150,194).
QImage Colours() {
    QImage picture(7, 5, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) picture.setPixel(x, y, qRgb(x * 30, y * 50, 200 - x * y));
    return picture;
}

} // namespace

TEST(CaptureFileTest, TheNameIsTheMomentAndAClashGetsANumber) {
    fixtures::TempDir work;
    const auto moment = LocalMoment(2012, 3, 5, 14, 7, 9);
    EXPECT_EQ(CaptureFileName(work.path().string(), moment), "05-03-12-14-07-09.jpg");
    const auto first = SaveCapture(Colours(), work.path().string(), moment);
    const auto second = SaveCapture(Colours(), work.path().string(), moment);
    const auto third = SaveCapture(Colours(), work.path().string(), moment);
    ASSERT_TRUE(first.ok() && second.ok() && third.ok());
    EXPECT_EQ(first.name, "05-03-12-14-07-09.jpg");
    EXPECT_EQ(second.name, "05-03-12-14-07-09-1.jpg");
    EXPECT_EQ(third.name, "05-03-12-14-07-09-2.jpg");
    EXPECT_EQ(second.path, (work.path() / second.name).string());
    // Three saves of the same moment leave exactly three files and nothing else.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(work.path()), {}), 3);
}

TEST(CaptureFileTest, TheFileHoldsTheRectanglesPixelsAsBitmapData) {
    fixtures::TempDir work;
    const auto saved = SaveCapture(Colours(), work.path().string(), LocalMoment(2026, 12, 31, 23, 59, 58));
    ASSERT_TRUE(saved.ok()) << saved.error;
    const auto bytes = fixtures::ReadFile(saved.path);
    ASSERT_GT(bytes.size(), 2u);
    EXPECT_EQ(bytes[0], 'B');
    EXPECT_EQ(bytes[1], 'M');
    // The image is decoded as BMP and compared at RGB32, so the saved data must be lossless.
    const QImage back = QImage::fromData(bytes.data(), int(bytes.size()), "BMP").convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(back, Colours());
}

TEST(CaptureFileTest, AMissingFolderIsAnErrorAndNothingIsWritten) {
    fixtures::TempDir work;
    const std::string missing = (work.path() / "gone").string();
    const auto saved = SaveCapture(Colours(), missing, LocalMoment(2026, 1, 2, 3, 4, 5));
    EXPECT_FALSE(saved.ok());
    EXPECT_FALSE(std::filesystem::exists(missing));
    EXPECT_FALSE(SaveCapture(QImage(), work.path().string(), LocalMoment(2026, 1, 2, 3, 4, 5)).ok());
    EXPECT_TRUE(std::filesystem::is_empty(work.path()));
}
