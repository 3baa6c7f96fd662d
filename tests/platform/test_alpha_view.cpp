// The picture control: loading, how it draws picture, hover level, offset
// and caption, and the mouse events it reports.
#include "platform/ui/avAlphaView.h"
#include "tests/support/Fixtures.h"
#include "tests/support/WidgetApplication.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <optional>

namespace {

// A fully opaque or uniformly tinted ARGB image of one colour, used as a picture whose pixels are
// known in advance.
QImage Solid(int width, int height, QColor colour) {
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

// The control on a black parent, so whatever it leaves transparent shows
// black in the rendering.
class AlphaViewTest : public ::testing::Test {
protected:
    // The parent fills itself with black, so any pixel the control leaves transparent reads back
    // as exactly black. The control sits at (10, 10) with size 20 by 20, and the cases below rely
    // on that 20 by 20 area.
    void SetUp() override {
        parent_.setAutoFillBackground(true);
        QPalette palette;
        palette.setColor(QPalette::Window, Qt::black);
        parent_.setPalette(palette);
        parent_.resize(100, 100);
        view_ = new avAlphaView(&parent_);
        view_->setGeometry(10, 10, 20, 20);
    }

    // Grabs the parent over the control's rectangle rather than grabbing the control alone, so the
    // black parent shows through. The result is converted to RGB32 so colours compare without
    // alpha.
    QImage Rendered() { return parent_.grab(view_->geometry()).toImage().convertToFormat(QImage::Format_RGB32); }

    // Declared before parent_ so the application exists before any widget is constructed, because
    // members initialise in declaration order.
    QApplication& application_ = fixtures::WidgetApplication(); // before any widget
    QWidget parent_;
    // Owned by parent_ through Qt's parent-child ownership, so the fixture never deletes it.
    avAlphaView* view_ = nullptr;
};

TEST_F(AlphaViewTest, LoadsAPngWithItsAlphaAndKeepsThePictureWhenAFileCannotBeRead) {
    fixtures::TempDir dir;
    QImage halfClear = Solid(6, 4, QColor(255, 0, 0));
    // The last column is made fully transparent to check that loading keeps per-pixel alpha.
    for (int y = 0; y < 4; ++y) halfClear.setPixelColor(5, y, QColor(0, 0, 0, 0));
    ASSERT_TRUE(halfClear.save(QString::fromStdString(dir.file("button.png"))));
    fixtures::WriteFile(dir.file("empty.png"), {});
    // The PNG signature followed by only a chunk length, so the file starts like a PNG but breaks
    // off before any image data.
    fixtures::WriteFile(dir.file("cut.png"), {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13});

    ASSERT_TRUE(view_->LoadPicture(QString::fromStdString(dir.file("button.png"))));
    EXPECT_EQ(view_->Picture().size(), QSize(6, 4));
    EXPECT_EQ(qAlpha(view_->Picture().pixel(5, 0)), 0);
    EXPECT_EQ(qAlpha(view_->Picture().pixel(0, 0)), 255);
    // The size hint follows the loaded picture's pixel size.
    EXPECT_EQ(view_->sizeHint(), QSize(6, 4));

    // Each failed load must return false and leave the previously loaded 6 by 4 picture in place
    // rather than clearing it.
    for (const char* bad : {"missing.png", "empty.png", "cut.png"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(view_->LoadPicture(QString::fromStdString(dir.file(bad))));
        EXPECT_EQ(view_->Picture().size(), QSize(6, 4));
    }
}

// The 10 by 10 picture in the 20 by 20 control is centred at pixels 5 to 14 when not stretched. An
// offset of (1, 1) moves it to 6 to 14 plus one, that is 6 to 15, so pixel 5 turns black. When
// stretched, the same offset leaves row and column 0 uncovered while (19, 19) stays red.
TEST_F(AlphaViewTest, DrawsThePictureStretchedOrCentredAtItsSizeAndShiftedByTheOffset) {
    view_->SetPicture(Solid(10, 10, Qt::red));
    struct Case {
        bool stretch;
        QPoint offset;
        QPoint redAt;
        QPoint blackAt;
    } cases[] = {
        {true, {0, 0}, {0, 0}, {-1, -1}},                                       // fills the whole control
        {true, {1, 1}, {19, 19}, {0, 0}},                                       // the first row and column uncovered
        {false, {0, 0}, {5, 5}, {4, 4}},                                        // centred: 5..14
        {false, {0, 0}, {14, 14}, {15, 15}}, {false, {1, 1}, {15, 15}, {5, 5}}, // pressed: 6..15
    };
    for (const Case& c : cases) {
        // Only the x offset is traced, because every case uses equal x and y offsets.
        SCOPED_TRACE(testing::Message() << "stretch " << c.stretch << " offset " << c.offset.x());
        view_->SetStretch(c.stretch);
        view_->SetOffset(c.offset.x(), c.offset.y(), true);
        EXPECT_EQ(view_->Offset(), c.offset);
        const QImage image = Rendered();
        EXPECT_EQ(image.pixelColor(c.redAt), QColor(Qt::red));
        // A blackAt of (-1, -1) marks a case with no uncovered pixel to check.
        if (c.blackAt.x() >= 0) {
            EXPECT_EQ(image.pixelColor(c.blackAt), QColor(Qt::black));
        }
    }
}

// The left half is opaque and the right half fully transparent. Pixel (2, 2) samples the lightened
// colour, and pixel (15, 2) must stay the parent's black at every level.
TEST_F(AlphaViewTest, HoverLevelLightensThePictureButNotItsTransparentGround) {
    QImage halfClear = Solid(20, 20, QColor(200, 0, 0));
    for (int y = 0; y < 20; ++y)
        for (int x = 10; x < 20; ++x) halfClear.setPixelColor(x, y, QColor(0, 0, 0, 0));
    view_->SetPicture(halfClear);
    // The shown level is clamped to the range 0 to 40, and the colour moves level/40 of the way to
    // white. At level 10 that gives 200 + 55 × 0.25 ≈ 214 and 255 × 0.25 ≈ 63. Level 250 clamps to
    // 40, which is white, and level -5 clamps to 0.
    struct Case {
        int level;
        int shownLevel;
        QColor opaque;
    } cases[] = {
        {0, 0, QColor(200, 0, 0)},       {10, 10, QColor(214, 63, 63)}, // a quarter of the way to white
        {20, 20, QColor(227, 127, 127)}, {250, 40, QColor(255, 255, 255)}, {-5, 0, QColor(200, 0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        view_->SetHoverLevel(c.level);
        EXPECT_EQ(view_->HoverLevel(), c.shownLevel);
        const QImage image = Rendered();
        const QColor shown = image.pixelColor(2, 2);
        EXPECT_NEAR(shown.red(), c.opaque.red(), 2);
        EXPECT_NEAR(shown.green(), c.opaque.green(), 2);
        EXPECT_NEAR(shown.blue(), c.opaque.blue(), 2);
        EXPECT_EQ(image.pixelColor(15, 2), QColor(Qt::black));
    }
}

TEST_F(AlphaViewTest, DrawsTheCaptionOverThePictureInItsColour) {
    view_->setGeometry(10, 10, 80, 30);
    view_->SetPicture(Solid(80, 30, Qt::blue));
    // Counts pixels exactly equal to a colour. The blue picture contains no white, so any white
    // pixel must come from the caption.
    auto countColour = [&](QColor colour) {
        const QImage image = Rendered();
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) count += image.pixelColor(x, y) == colour;
        return count;
    };
    EXPECT_EQ(countColour(Qt::white), 0);

    // The defaults are a white, bold, 8.25 point caption font.
    EXPECT_EQ(view_->CaptionColor(), QColor(Qt::white));
    EXPECT_TRUE(view_->CaptionFont().bold());
    EXPECT_DOUBLE_EQ(view_->CaptionFont().pointSizeF(), 8.25);
    view_->SetCaption("OK");
    EXPECT_GT(countColour(Qt::white), 5);

    view_->SetCaptionColor(Qt::yellow);
    // After the colour change the caption is redrawn in yellow with no white left behind.
    EXPECT_EQ(countColour(Qt::white), 0);
    EXPECT_GT(countColour(Qt::yellow), 5);
}

TEST_F(AlphaViewTest, DisabledControlIsDrawnFaded) {
    view_->SetPicture(Solid(20, 20, Qt::red));
    view_->setEnabled(false);
    // A red picture over black reading about 128 means the disabled control draws it at roughly
    // half strength.
    EXPECT_NEAR(Rendered().pixelColor(5, 5).red(), 128, 2);
}

// The events of one mouse gesture, as the control reports them.
struct Recorder {
    // One spy per signal. A fresh Recorder is built for each case so every count starts at zero.
    explicit Recorder(avAlphaView& view)
        : entered(&view, &avAlphaView::Entered), left(&view, &avAlphaView::Left), pressed(&view, &avAlphaView::Pressed),
          released(&view, &avAlphaView::Released), moved(&view, &avAlphaView::Moved),
          clicked(&view, &avAlphaView::Clicked) {}
    QSignalSpy entered, left, pressed, released, moved, clicked;
};

// Sent directly so the event carries the held buttons. For a move event the changed button is
// NoButton, and the held ones travel in `buttons`.
void SendMove(QWidget& widget, QPoint position, Qt::MouseButtons buttons) {
    QMouseEvent move(QEvent::MouseMove, position, widget.mapToGlobal(position), Qt::NoButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(&widget, &move);
}

// The Pressed and Released arguments are button, modifiers and position, in that order. A left
// press released outside the 20 by 20 area, for example at (40, 6), gives no click and leaves the
// pointer outside. Right and middle buttons never click.
TEST_F(AlphaViewTest, ReportsPressReleaseAndClickWithTheButtonAndPlace) {
    struct Case {
        Qt::MouseButton button;
        QPoint releaseAt;
        bool clicked;
        bool insideAfter;
    } cases[] = {
        {Qt::LeftButton, {5, 6}, true, true},
        {Qt::LeftButton, {40, 6}, false, false}, // dragged off and released there
        {Qt::LeftButton, {-3, 30}, false, false},
        {Qt::RightButton, {5, 6}, false, true}, // only the left button clicks
        {Qt::MiddleButton, {5, 6}, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.button << " released at " << c.releaseAt.x());
        Recorder events(*view_);
        QTest::mousePress(view_, c.button, Qt::ShiftModifier, QPoint(3, 4));
        ASSERT_EQ(events.pressed.count(), 1);
        EXPECT_EQ(events.pressed[0][0].value<Qt::MouseButton>(), c.button);
        EXPECT_EQ(events.pressed[0][1].value<Qt::KeyboardModifiers>(), Qt::ShiftModifier);
        EXPECT_EQ(events.pressed[0][2].toPoint(), QPoint(3, 4));
        EXPECT_TRUE(view_->IsPointerInside());

        // The pointer moves to the release point before the release, as a real drag would, so the
        // control can tell whether it is still inside.
        SendMove(*view_, c.releaseAt, c.button);
        QTest::mouseRelease(view_, c.button, Qt::NoModifier, c.releaseAt);
        ASSERT_EQ(events.released.count(), 1);
        EXPECT_EQ(events.released[0][0].value<Qt::MouseButton>(), c.button);
        EXPECT_EQ(events.released[0][2].toPoint(), c.releaseAt);
        // Released fires for every button and place, while Clicked fires only for a left release
        // inside.
        EXPECT_EQ(events.clicked.count(), c.clicked ? 1 : 0);
        EXPECT_EQ(view_->IsPointerInside(), c.insideAfter);
    }
}

TEST_F(AlphaViewTest, ClickComesAfterRelease) {
    std::vector<std::string> order;
    QObject::connect(view_, &avAlphaView::Released, [&] { order.push_back("released"); });
    QObject::connect(view_, &avAlphaView::Clicked, [&] { order.push_back("clicked"); });
    // Qt calls the connected lambdas in emission order, so the recorded order is the order in
    // which the control emits its signals.
    QTest::mouseClick(view_, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
    EXPECT_EQ(order, (std::vector<std::string>{"released", "clicked"}));
}

TEST_F(AlphaViewTest, ReportsPointerMovesEnterAndLeave) {
    Recorder events(*view_);
    // The three points are local, window and global positions; the window point adds the control's
    // (10, 10) place in its parent.
    QEnterEvent enter(QPointF(1, 1), QPointF(11, 11), view_->mapToGlobal(QPointF(1, 1)));
    QApplication::sendEvent(view_, &enter);
    EXPECT_EQ(events.entered.count(), 1);
    EXPECT_TRUE(view_->IsPointerInside());

    SendMove(*view_, QPoint(7, 8), Qt::NoButton);
    ASSERT_EQ(events.moved.count(), 1);
    EXPECT_EQ(events.moved[0][0].value<Qt::MouseButtons>(), Qt::NoButton);
    EXPECT_EQ(events.moved[0][2].toPoint(), QPoint(7, 8));
    // Mouse tracking lets Moved report pointer motion with no button held, which the move above
    // relies on.
    EXPECT_TRUE(view_->hasMouseTracking()); // moves arrive without a button held

    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(view_, &leave);
    EXPECT_EQ(events.left.count(), 1);
    EXPECT_FALSE(view_->IsPointerInside());
    // Entering, moving and leaving alone never produce a click.
    EXPECT_EQ(events.clicked.count(), 0);
}

TEST_F(AlphaViewTest, PressEffectsAsAWindowDrivesThem) {
    // A window shifts the picture while the left button is down and drops
    // the hover level when the button comes up off the control.
    view_->SetPicture(Solid(20, 20, Qt::red));
    QObject::connect(view_, &avAlphaView::Entered, [&] { view_->SetHoverLevel(10); });
    // Connected before the grabbing lambda below. Qt runs slots in connection order, so the grab
    // sees the picture already shifted.
    QObject::connect(view_, &avAlphaView::Pressed, [&](Qt::MouseButton button) {
        if (button == Qt::LeftButton) view_->SetOffset(1, 1, true);
    });
    std::optional<QColor> cornerWhilePressed;
    QObject::connect(view_, &avAlphaView::Pressed, [&] { cornerWhilePressed = Rendered().pixelColor(0, 0); });
    QObject::connect(view_, &avAlphaView::Released, [&](Qt::MouseButton button) {
        if (button != Qt::LeftButton) return;
        view_->SetOffset(0, 0, true);
        // The release at (50, 50) is outside the control, so IsPointerInside is false here and the
        // hover level drops to 0.
        if (!view_->IsPointerInside()) view_->SetHoverLevel(0);
    });

    QEnterEvent enter(QPointF(1, 1), QPointF(11, 11), view_->mapToGlobal(QPointF(1, 1)));
    QApplication::sendEvent(view_, &enter);
    QTest::mousePress(view_, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    ASSERT_TRUE(cornerWhilePressed.has_value());
    // The picture shifted by (1, 1) leaves corner pixel (0, 0) uncovered, so it shows the parent's
    // black.
    EXPECT_EQ(*cornerWhilePressed, QColor(Qt::black)); // shifted one pixel right and down
    SendMove(*view_, QPoint(50, 50), Qt::LeftButton);
    QTest::mouseRelease(view_, Qt::LeftButton, Qt::NoModifier, QPoint(50, 50));
    EXPECT_EQ(view_->Offset(), QPoint(0, 0));
    EXPECT_EQ(view_->HoverLevel(), 0);
    // With the offset reset to (0, 0), the picture covers the corner again.
    EXPECT_NE(Rendered().pixelColor(0, 0), QColor(Qt::black));
}

} // namespace
