// controls_gallery OUT_DIR: draws every look of the button in every draw
// state, focused or not, enabled or not, and the slider, at a few sizes, into
// PNG files in OUT_DIR, so anyone can look at them.
#include "controls/Slider.h"
#include "controls/korbutton.h"

#include <QApplication>
#include <QDir>
#include <QPainter>

#include <cstdio>

using controls::korbutton;

namespace {

constexpr int kLooks = 12;
constexpr int kGap = 6;
constexpr int kLabelWidth = 70;

// Brings a fresh button into one draw state the way the pointer and mouse would.
void PutInState(korbutton& button, int state, bool focused, bool enabled) {
    if (focused) {
        button.Surface_GotFocus();
    }
    if (state >= korbutton::kHot) {
        bool handled = false;
        int32_t result = 0;
        uint32_t message = controls::WM_MOUSEMOVE;
        int32_t wParam = 0, lParam = 0;
        button.InterceptProc(false, handled, result, button.hwnd(), message, wParam, lParam);
    }
    if (state == korbutton::kDown) {
        button.Surface_MouseDown(1, 0, 2, 2);
    }
    if (!enabled) {
        button.SetEnabled(false);
    }
}

QImage DrawButton(int look, int state, bool focused, bool enabled, QSize size) {
    korbutton button;
    button.SetCaption(QStringLiteral("&Save"));
    button.SetButtonStyle(look);
    // Converts pixels to twips at 15 per pixel, so a 75 x 23 button becomes 1125 x 345 twips.
    button.SetSizeTwips(size.width() * 15, size.height() * 15);
    PutInState(button, state, focused, enabled);
    // Copies the surface's pixels, so the image stays valid after the button is destroyed on
    // return.
    QImage image = button.Surface().Image().copy().convertToFormat(QImage::Format_ARGB32);
    // Outside the window region the host's background shows.
    const QRegion region = button.mask();
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // An empty mask leaves every pixel as drawn. With a non-empty mask, pixels outside it
            // are painted white to match the sheet's fill.
            if (!region.isEmpty() && !region.contains(QPoint(x, y))) {
                image.setPixel(x, y, qRgb(255, 255, 255));
            }
        }
    }
    return image;
}

bool WriteButtonSheet(const QString& folder, QSize size) {
    // Twelve columns, ordered enabled then disabled, each unfocused then focused, each with states
    // 0 to 2.
    const int columns = 3 * 2 * 2; // state x focus x enabled
    // For 75 x 23 the sheet is 70 + 12 * 81 = 1042 pixels wide and 20 + 12 * 29 = 368 high. The
    // top 20 pixels hold the column labels.
    QImage sheet(kLabelWidth + columns * (size.width() + kGap), 20 + kLooks * (size.height() + kGap),
                 QImage::Format_ARGB32);
    sheet.fill(Qt::white);
    QPainter painter(&sheet);
    int column = 0;
    for (bool enabled : {true, false}) {
        for (bool focused : {false, true}) {
            for (int state = 0; state <= 2; ++state, ++column) {
                const int x = kLabelWidth + column * (size.width() + kGap);
                // The column label is the state, then "f" when focused, then "d" when disabled.
                // For example, "2fd" is state 2, focused and disabled.
                painter.drawText(x, 12,
                                 QStringLiteral("%1%2%3").arg(state).arg(focused ? "f" : "").arg(enabled ? "" : "d"));
                for (int look = 0; look < kLooks; ++look) {
                    const int y = 20 + look * (size.height() + kGap);
                    // Row labels are drawn only while filling the first column, so each look is
                    // labelled once.
                    if (column == 0) {
                        painter.drawText(4, y + size.height() / 2 + 4, QStringLiteral("look %1").arg(look));
                    }
                    painter.drawImage(x, y, DrawButton(look, state, focused, enabled, size));
                }
            }
        }
    }
    painter.end();
    // Writes, for example, buttons-75x23.png. The result is false when the save fails.
    return sheet.save(QDir(folder).filePath(QStringLiteral("buttons-%1x%2.png").arg(size.width()).arg(size.height())));
}

bool WriteSliderSheet(const QString& folder) {
    // Slider widths in twips are 96, 243 and 309 pixels at 15 twips per pixel.
    const int widths[] = {1440, 3645, 4635};
    // The width fits the widest slider, 4635 / 15 = 309 pixels, plus margin. The height fits 3
    // widths x 5 values in rows of 24 pixels.
    QImage sheet(4635 / 15 + 20, 3 * 5 * 24 + 10, QImage::Format_ARGB32);
    sheet.fill(Qt::white);
    QPainter painter(&sheet);
    int y = 5;
    for (int widthTwips : widths) {
        for (int value : {0, 25, 50, 75, 100}) {
            controls::Slider slider;
            slider.SetSizeTwips(widthTwips, 285);
            slider.SetValue(value);
            painter.drawImage(10, y, slider.grab().toImage());
            y += 24;
        }
    }
    painter.end();
    return sheet.save(QDir(folder).filePath(QStringLiteral("slider.png")));
}

} // namespace

int main(int argc, char** argv) {
    // Falls back to the offscreen platform only when none is set, so the gallery runs without a
    // display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: controls_gallery OUT_DIR\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    if (!QDir().mkpath(folder)) {
        std::fprintf(stderr, "controls_gallery: cannot create %s\n", argv[1]);
        return 1;
    }
    bool written = true;
    for (QSize size : {QSize(75, 23), QSize(75, 25), QSize(120, 40)}) {
        // The sheet is written before the && check, so every sheet is still attempted after an
        // earlier one fails.
        written = WriteButtonSheet(folder, size) && written;
    }
    written = WriteSliderSheet(folder) && written;
    if (!written) {
        std::fprintf(stderr, "controls_gallery: cannot write the pictures into %s\n", argv[1]);
        return 1;
    }
    std::printf("controls_gallery: pictures written to %s\n", argv[1]);
    return 0;
}
