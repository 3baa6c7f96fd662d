// The caption and picture pass: alignment, the access key's offset, the
// disabled colours, the language editor's left-aligned caption, and pictures
// cut, scaled, masked and greyed.
#include "tests/controls/ButtonFixture.h"

#include "controls/ColorMath.h"

using namespace buttontest;

namespace {

// Caption adds to ButtonFixture a way to find where dark caption text lands on the drawn surface.
class Caption : public ButtonFixture {
protected:
    // Columns [first, last] inside the face's borders holding a pixel much darker than the face, or (-1, -1).
    std::pair<int, int> InkColumns() const {
        std::pair<int, int> columns{-1, -1};
        const auto& surface = button->Surface();
        for (int x = 3; x < surface.width() - 3; ++x) {
            for (int y = 3; y < surface.height() - 3; ++y) {
                const int32_t c = surface.Pixel(x, y);
                // A pixel counts as ink when its channels sum below 3 × 0x80 = 384. Black text
                // sums to 0; mid-grey 0x808080 sums to exactly 384 and does not count. The 3-pixel
                // margin on each side keeps the border out of the search.
                if ((c & 0xFF) + ((c >> 8) & 0xFF) + ((c >> 16) & 0xFF) < 3 * 0x80) {
                    columns.first = columns.first < 0 ? x : columns.first;
                    columns.second = x;
                }
            }
        }
        return columns;
    }
};

TEST_F(Caption, AlignmentAndAccessKeyMoveTheCaptionRectangle) {
    struct Case {
        const char* caption;
        int align;
        int focusLeft; // cx - 2
    };
    // With align 0, "Save" gives a focus left of 2 and "&Save" gives 5: the access key shifts the
    // rectangle by 3 pixels.
    for (const Case& c : std::vector<Case>{{"Save", 0, 2}, {"&Save", 0, 5}}) {
        button->SetCaptionAlign(c.align);
        button->SetCaption(c.caption);
        EXPECT_EQ(button->CaptionFocusRect().left, c.focusLeft) << c.caption;
    }
    button->SetCaption("Save");
    button->SetCaptionAlign(2);
    EXPECT_EQ(button->CaptionFocusRect().right, 75 - 3) << "ends 4 pixels from the right edge";
}

TEST_F(Caption, DisabledCaptionIsGreyWhateverForeColor) {
    button->SetButtonStyle(0);
    button->SetCaption("Save");
    EXPECT_NE(InkColumns().first, -1) << "black text on the face";
    // Black is set only after the first check, so the last check shows the disabled drawing
    // ignores the fore colour.
    button->SetForeColor(0x000000);
    button->SetEnabled(false);
    EXPECT_EQ(InkColumns().first, -1) << "grey text has no dark pixel";
}

TEST_F(Caption, TheLanguageEditorDrawsItsCaptionAtTheLeftOfTheRectangle) {
    button->SetButtonStyle(3);
    button->SetCaption("&Save");
    // centred is the first ink column for look 3 on the main-program button. It is the baseline
    // the language editor's caption must start left of.
    const int centred = InkColumns().first;
    Create(controls::ButtonVariant::LanguageEditor);
    button->SetButtonStyle(4);
    button->SetCaption("&Save");
    EXPECT_EQ(button->BackColor(), 0xE3E3E3);
    const int left = InkColumns().first;
    EXPECT_LT(left, centred);
    EXPECT_EQ(button->Surface().Pixel(1, 1), 0xBDBDBD) << "its value 4 draws look 3";
}

TEST_F(Caption, PicturesAreCutMaskedScaledAndGreyed) {
    // 64 x 64: red top-left quarter, blue elsewhere, one green pixel at (0, 0) that becomes the mask colour.
    QImage picture(64, 64, QImage::Format_RGB32);
    picture.fill(qRgb(0, 0, 255));
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            picture.setPixel(x, y, qRgb(255, 0, 0));
        }
    }
    picture.setPixel(0, 0, qRgb(0, 255, 0));
    button->SetCaption(QString());
    button->SetButtonStyle(0);
    button->SetSizeTwips(100 * 15, 60 * 15);
    button->SetPictureAlign(4);
    button->SetPicture(controls::ButtonPicture{controls::ButtonPicture::kBitmap, picture});
    EXPECT_EQ(button->MaskColor(), 0x00FF00);
    // The 48 x 48 picture is centred in the 100 x 60 button, so its top-left lands at (26, 6).
    const int px = (100 - 48) / 2;
    const int py = (60 - 48) / 2;
    // face is the colour left showing wherever no picture pixel is drawn.
    const int32_t face = controls::TranslateColor(int32_t(0x8000000F));
    const auto at = [&](int x, int y) { return button->Surface().Pixel(px + x, py + y); };

    // Surface values keep red in the low byte, so qRgb(255, 0, 0) reads back as 0x0000FF and blue
    // as 0xFF0000.
    button->SetUseMaskColor(true);
    EXPECT_EQ(at(0, 0), face) << "the mask colour is left out";
    EXPECT_EQ(at(30, 30), 0x0000FF) << "top-left 48 x 48, unscaled: still red";
    EXPECT_EQ(at(40, 40), 0xFF0000);
    EXPECT_EQ(at(48, 10), face) << "nothing beyond 48 pixels";

    button->SetUseMaskColor(false);
    // Scaling 64 to 48 shrinks the 32-pixel red quarter to 24 pixels. So (10, 10) falls inside it
    // and (30, 30) beyond it.
    EXPECT_EQ(at(30, 30), 0xFF0000) << "the whole picture scaled into 48 x 48";
    EXPECT_EQ(at(10, 10), 0x0000FF);

    button->SetEnabled(false);
    // Red and blue both average (255 + 0 + 0) / 3 = 85, which is 0x55, so both parts grey to the
    // same value.
    EXPECT_EQ(at(10, 10), 0x555555) << "greyed: the mean of the channels";
    EXPECT_EQ(at(30, 30), 0x555555);
}

} // namespace

namespace {

// The icon's left half is opaque red and its right half transparent. Centred in the 40 x 30
// button, it starts at (16, 11), so (1, 1) falls on red and (6, 1) on the transparent half.
TEST_F(Caption, IconsKeepTheirTransparencyEnabledAndGreyed) {
    QImage icon(8, 8, QImage::Format_ARGB32);
    icon.fill(Qt::transparent);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 4; ++x) {
            icon.setPixel(x, y, qRgb(255, 0, 0));
        }
    }
    button->SetCaption(QString());
    button->SetButtonStyle(0);
    button->SetSizeTwips(40 * 15, 30 * 15);
    button->SetPictureAlign(4);
    button->SetPicture(controls::ButtonPicture{controls::ButtonPicture::kIcon, icon});
    const int px = (40 - 8) / 2;
    const int py = (30 - 8) / 2;
    const int32_t face = controls::TranslateColor(int32_t(0x8000000F));
    EXPECT_EQ(button->Surface().Pixel(px + 1, py + 1), 0x0000FF);
    EXPECT_EQ(button->Surface().Pixel(px + 6, py + 1), face);
    button->SetEnabled(false);
    EXPECT_EQ(button->Surface().Pixel(px + 1, py + 1), 0x555555) << "the opaque part grey";
    EXPECT_EQ(button->Surface().Pixel(px + 6, py + 1), face) << "the transparent part keeps the background";
}

} // namespace

namespace {

TEST_F(Caption, ALongCaptionFitsBesideThePictureAndShowsItsWholeTextAsToolTip) {
    const QString longCaption = QStringLiteral("Добавить изображения из папки");
    // A light picture, so that the only dark pixels are the caption's.
    QImage picture(16, 16, QImage::Format_RGB32);
    picture.fill(qRgb(255, 255, 0));
    struct Case {
        const char* name;
        controls::ButtonVariant variant;
        bool withPicture;
    };
    // Create rebuilds the button for each case, clearing what the previous case set. grab renders
    // the widget, and the checks read Shown() afterwards.
    for (const Case& c : {Case{"caption alone", controls::ButtonVariant::MainProgram, false},
                          Case{"picture at the left", controls::ButtonVariant::MainProgram, true},
                          Case{"the language editor's button", controls::ButtonVariant::LanguageEditor, false}}) {
        SCOPED_TRACE(c.name);
        Create(c.variant);
        button->SetButtonStyle(0);
        button->SetForeColor(0x000000);
        button->SetPictureAlign(0);
        if (c.withPicture) button->SetPicture(controls::ButtonPicture{controls::ButtonPicture::kBitmap, picture});
        button->SetCaption(longCaption);
        button->grab();

        EXPECT_TRUE(button->Shown().fitted.cut);
        EXPECT_EQ(button->toolTip(), longCaption);
        const auto [first, last] = InkColumns();
        ASSERT_NE(first, -1) << "the cut caption shows";
        // With a picture at the left, the ink must start at column 20 or later: a 4-pixel inset
        // plus the 16-pixel picture. Without one, it only has to clear the 3-pixel border.
        EXPECT_GE(first, c.withPicture ? 4 + 16 : 3) << "clear of the picture";
        EXPECT_LT(last, 75 - 3) << "within the button";

        // The short caption fits, so the cut flag and the tooltip should both clear.
        button->SetCaption(QStringLiteral("Вверх"));
        button->grab();
        EXPECT_FALSE(button->Shown().fitted.cut);
        EXPECT_EQ(button->toolTip(), QString()) << "fits again after the text changed";
    }
}

} // namespace
