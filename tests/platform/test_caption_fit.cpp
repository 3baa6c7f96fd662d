// The caption rule on its own: a text that fits stays as it is, a wider one
// shrinks its font down to three quarters, below that its end (or the middle
// of a named part) is cut, and wrapping captions take further lines first,
// as many as the box holds whole, the last one with its descent.
#include "platform/ui/caption_fit.h"
#include "tests/support/WidgetApplication.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QWidget>

#include <functional>

namespace {

using platform::CaptionBox;
using platform::FitCaption;
using platform::FittedCaption;

// Point and pixel fonts of one family, so Scale below can be tried on both kinds of size.
QFont PointFont(double points) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(points);
    return font;
}

QFont PixelFont(int pixels) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(pixels);
    return font;
}

int Width(const QString& text, const QFont& font) { return QFontMetrics(font).horizontalAdvance(text); }

// The share of the original size the fitted font has.
double Scale(const FittedCaption& fitted, const QFont& font) {
    // A font sized in pixels reports a point size of -1, so the pixel ratio is used instead. For
    // example, 10 points fitted at 7.5 points gives 0.75, the smallest share any case allows.
    return font.pointSizeF() > 0 ? fitted.font.pointSizeF() / font.pointSizeF()
                                 : double(fitted.font.pixelSize()) / font.pixelSize();
}

TEST(CaptionFit, ShrinksToThreeQuartersThenCutsTheEndOrTheMiddleOfItsNamedPart) {
    QApplication& application = fixtures::WidgetApplication();
    (void)application;
    const QString words = QStringLiteral("Liste leeren sehr lange Beschreibung");
    const QString message = QStringLiteral("Damaged, shown as far as its data go: a-rather-long-holiday-photo.jpg");
    struct Case {
        const char* name;
        QString text;
        QFont font;
        // The box, from the text's one-line width, the line spacing and the
        // height two whole lines take at the full font.
        std::function<CaptionBox(int width, int line, int twoLines)> box;
        bool shrunk;
        bool cut;
        qsizetype lines;
    };
    // Box widths are shares of the one-line width. At 88 or 85 percent a shrink that stays above
    // three quarters suffices, a half or a quarter forces a cut, and 60 percent with wrapping
    // leaves room for two lines.
    const std::vector<Case> cases = {
        {"fits as it is", words, PointFont(10),
         [](int w, int line, int) {
             return CaptionBox{{w + 2, line}, false, 0, {}};
         },
         false, false, 1},
        {"fits shrunk", words, PointFont(10),
         [](int w, int line, int) {
             return CaptionBox{{w * 88 / 100, line}, false, 0, {}};
         },
         true, false, 1},
        {"a pixel-sized font shrinks as well", words, PixelFont(16),
         [](int w, int line, int) {
             return CaptionBox{{w * 85 / 100, line}, false, 0, {}};
         },
         true, false, 1},
        {"below three quarters the end is cut", words, PointFont(10),
         [](int w, int line, int) {
             return CaptionBox{{w / 2, line}, false, 0, {}};
         },
         true, true, 1},
        {"a named part is shortened in its middle", message, PointFont(10),
         [&message](int w, int line, int) {
             const qsizetype name = message.indexOf(QStringLiteral("a-rather"));
             // The named part runs from the file name to the end of the message, given as start
             // and length.
             return CaptionBox{{w * 6 / 10, line}, false, 0, {{name, message.size() - name}}};
         },
         true, true, 1},
        {"wrapping takes a second line before shrinking", words, PointFont(10),
         [](int w, int, int twoLines) {
             // The height of two whole lines lets the wrap keep the full font instead of
             // shrinking.
             return CaptionBox{{w * 6 / 10, twoLines}, true, 0, {}};
         },
         false, false, 2},
        {"line breaks of the language file make lines", QStringLiteral("Liste leeren\rsehr lange Beschreibung"),
         PointFont(10),
         [](int w, int, int twoLines) {
             // Wrapping is off, yet the carriage return still splits the caption into two lines,
             // each narrower than the one-line width given.
             return CaptionBox{{w, twoLines}, false, 0, {}};
         },
         false, false, 2},
        {"two line spacings leave the last line's descent out, so the font shrinks", words, PointFont(10),
         [](int w, int line, int) {
             // Twice the line spacing is less than the height two whole lines need, so only a
             // smaller font lets both fit whole.
             return CaptionBox{{w * 6 / 10, 2 * line}, true, 0, {}};
         },
         true, false, 2},
        {"two lines not whole at the smallest font are cut to one", words, PointFont(8.25),
         [](int w, int, int) {
             // Even at the smallest scale, two line spacings leave out the second line's descent,
             // so one line is kept and cut.
             const int smallestLine = QFontMetrics(PointFont(8.25 * platform::kSmallestCaptionScale)).lineSpacing();
             return CaptionBox{{w * 6 / 10, 2 * smallestLine}, true, 0, {}};
         },
         true, true, 1},
        {"wrapped lines the box cannot hold are cut on its last line", words, PointFont(10),
         [](int w, int line, int) {
             // A quarter of the width leaves more words than two lines hold at the smallest font,
             // so the second line ends in the cut.
             return CaptionBox{{w / 4, 2 * line}, true, 0, {}};
         },
         true, true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QFontMetrics full(c.font);
        // The one-line width counts the carriage return as a space, and the height of "x\nx" is
        // the room two lines take, the last one's descent included.
        const CaptionBox box = c.box(Width(QString(c.text).replace('\r', ' '), c.font), full.lineSpacing(),
                                     full.size(0, QStringLiteral("x\nx")).height());
        const FittedCaption fitted = FitCaption(c.text, c.font, box);

        EXPECT_EQ(fitted.cut, c.cut);
        EXPECT_EQ(fitted.lines.size(), c.lines);
        // No case may go below kSmallestCaptionScale, and uncut cases that need no shrink must get
        // the very same font back.
        EXPECT_GE(Scale(fitted, c.font), platform::kSmallestCaptionScale);
        if (c.shrunk) {
            EXPECT_LT(Scale(fitted, c.font), 1.0);
        } else {
            EXPECT_EQ(fitted.font, c.font);
        }
        for (const QString& line : fitted.lines)
            EXPECT_LE(Width(line, fitted.font), box.size.width()) << line.toStdString();
        if (fitted.lines.size() > 1) {
            // For wrapped captions the height of all lines at the fitted font must fit the box, so
            // the last line's descent is not clipped.
            EXPECT_LE(QFontMetrics(fitted.font).size(0, fitted.Text()).height(), box.size.height())
                << "the last line fits whole";
        }
        if (!c.cut) {
            // Joined with spaces, the lines must give back the text with its carriage returns as
            // spaces, so no word is lost.
            EXPECT_EQ(fitted.lines.join(' '), QString(c.text).replace('\r', ' ')) << "the whole text shows";
        } else {
            // A cut is the last resort: the font must already be at its smallest, and an ellipsis,
            // U+2026, shows where text was dropped.
            EXPECT_EQ(Scale(fitted, c.font), platform::kSmallestCaptionScale) << "cut only at the smallest font";
            EXPECT_TRUE(fitted.Text().contains(QChar(0x2026))) << "an ellipsis marks the cut";
        }
    }

    // The named part gave way; the message before it and the end of the name stayed.
    const qsizetype name = message.indexOf(QStringLiteral("a-rather"));
    // Fitted again outside the loop to look at where the cut fell: the lead before the name stays
    // whole, and so does the name's ".jpg" ending.
    const FittedCaption shortened =
        FitCaption(message, PointFont(10),
                   CaptionBox{{Width(message, PointFont(10)) * 6 / 10, 20}, false, 0, {{name, message.size() - name}}});
    EXPECT_TRUE(shortened.lines.front().startsWith(message.left(name))) << shortened.lines.front().toStdString();
    EXPECT_TRUE(shortened.lines.front().endsWith(QStringLiteral(".jpg"))) << shortened.lines.front().toStdString();
}

TEST(CaptionFit, ACutCaptionShowsItsWholeTextAsToolTipUntilItFitsAgain) {
    QApplication& application = fixtures::WidgetApplication();
    (void)application;
    QWidget control;
    control.setToolTip(QStringLiteral("designed tip"));
    platform::CaptionToolTip tip;
    // The designed tip is set aside on the first cut. While the caption is cut, each update shows
    // the newest whole text with carriage returns turned into line breaks. An update that fits
    // gives the designed tip back.
    tip.Update(control, QStringLiteral("a whole\rtext"), true);
    EXPECT_EQ(control.toolTip(), QStringLiteral("a whole\ntext"));
    tip.Update(control, QStringLiteral("another whole text"), true);
    EXPECT_EQ(control.toolTip(), QStringLiteral("another whole text"));
    tip.Update(control, QStringLiteral("short"), false);
    EXPECT_EQ(control.toolTip(), QStringLiteral("designed tip"));
}

} // namespace
