#include "platform/ui/caption_fit.h"

#include <QFontMetrics>
#include <QTextLayout>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <optional>

namespace platform {

namespace {

// Shrinking goes in steps of this share of the font's size.
constexpr int kShrinkSteps = 10;

QFont Scaled(const QFont& font, double scale) {
    QFont scaled(font);
    if (font.pointSizeF() > 0) {
        scaled.setPointSizeF(font.pointSizeF() * scale);
    } else if (font.pixelSize() > 0) {
        // Rounded up, so the smallest step stays at three quarters or above.
        scaled.setPixelSize(std::max(1, int(std::ceil(font.pixelSize() * scale))));
    }
    return scaled;
}

QString WithUnifiedBreaks(QString text) {
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

// The text's lines as the control lays them out in `font`: its own line
// breaks, and, when words wrap, the breaks a line of the box's width needs.
QStringList LaidOutLines(const QString& text, const QFont& font, const CaptionBox& box) {
    if (box.textFlags & Qt::TextSingleLine) return {QString(text).replace(QLatin1Char('\n'), QLatin1Char(' '))};
    QStringList lines;
    for (const QString& paragraph : text.split(QLatin1Char('\n'))) {
        if (!box.wrapsWords || paragraph.isEmpty()) {
            lines << paragraph;
            continue;
        }
        QTextLayout layout(paragraph, font);
        QTextOption option;
        option.setWrapMode(QTextOption::WordWrap);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(box.size.width());
            const QString part = paragraph.mid(line.textStart(), line.textLength());
            // A wrapped line ends at the space it broke at, which takes no room.
            qsizetype end = part.size();
            while (end > 0 && part[end - 1].isSpace()) --end;
            lines << part.left(end);
        }
        layout.endLayout();
    }
    return lines;
}

int LineWidth(const QFontMetrics& metrics, const QString& line, const CaptionBox& box) {
    return metrics.size(box.textFlags & Qt::TextShowMnemonic, line).width();
}

// The height the lines take as the painter draws them one below the other:
// every line's ascent and descent, the last one's too, with the spacing
// between them.
int DrawnHeight(const FittedCaption& caption, const CaptionBox& box) {
    return QFontMetrics(caption.font).size(box.textFlags & Qt::TextShowMnemonic, caption.Text()).height();
}

// Lines of more than one fit when they fit the box's height too, the last
// one with its descent; a single line may be taller than its box, as
// designed boxes often are.
bool Fits(const FittedCaption& candidate, const CaptionBox& box) {
    const QFontMetrics metrics(candidate.font);
    for (const QString& line : candidate.lines)
        if (LineWidth(metrics, line, box) > box.size.width()) return false;
    return candidate.lines.size() == 1 || DrawnHeight(candidate, box) <= box.size.height();
}

// The one-line text with its middle parts shortened in proportion to their
// widths until the whole fits; nothing when the rest alone is too wide.
std::optional<QString> WithShortenedParts(const QString& text, const QFontMetrics& metrics, const CaptionBox& box) {
    std::vector<TextPart> parts;
    qsizetype after = 0;
    for (const TextPart& part : box.middleParts) {
        if (part.start < after || part.length <= 0 || part.start + part.length > text.size()) return std::nullopt;
        parts.push_back(part);
        after = part.start + part.length;
    }
    if (parts.empty()) return std::nullopt;
    int partsWidth = 0;
    QString rest = text;
    for (auto part = parts.rbegin(); part != parts.rend(); ++part) {
        partsWidth += metrics.horizontalAdvance(text.mid(part->start, part->length));
        rest.remove(part->start, part->length);
    }
    const int room = box.size.width() - metrics.horizontalAdvance(rest);
    if (room <= 0 || partsWidth <= 0) return std::nullopt;
    // Kerning and the ellipses make the sum of the parts' widths only an
    // estimate: the room shrinks until the composed text fits.
    for (int tried = room; tried > 0; tried -= std::max(1, room / 20)) {
        QString composed;
        qsizetype from = 0;
        for (const TextPart& part : parts) {
            composed += text.mid(from, part.start - from);
            const int share =
                int(qint64(tried) * metrics.horizontalAdvance(text.mid(part.start, part.length)) / partsWidth);
            composed += metrics.elidedText(text.mid(part.start, part.length), Qt::ElideMiddle, share);
            from = part.start + part.length;
        }
        composed += text.mid(from);
        if (metrics.horizontalAdvance(composed) <= box.size.width()) return composed;
    }
    return std::nullopt;
}

// The smallest font's lines, as many as the box holds whole (one at least),
// each cut at its end where it is too wide; the last kept line takes the rest
// of the text.
FittedCaption Cut(const QString& text, const QFont& font, const CaptionBox& box) {
    const QFontMetrics metrics(font);
    if (!text.contains(QLatin1Char('\n')) && !box.wrapsWords)
        if (const std::optional<QString> shortened = WithShortenedParts(text, metrics, box))
            return {font, {*shortened}, true};
    QStringList lines = LaidOutLines(text, font, box);
    for (;;) {
        FittedCaption cut{font, {}, true};
        for (const QString& line : lines)
            cut.lines << metrics.elidedText(line, Qt::ElideRight, box.size.width(),
                                            box.textFlags & Qt::TextShowMnemonic);
        if (cut.lines.size() == 1 || DrawnHeight(cut, box) <= box.size.height()) return cut;
        const QString last = lines.takeLast();
        lines.last() += QLatin1Char(' ') + last;
    }
}

} // namespace

FittedCaption FitCaption(const QString& text, const QFont& font, const CaptionBox& box) {
    const QString unified = WithUnifiedBreaks(text);
    // A control not laid out yet has no box to fit into.
    if (unified.isEmpty() || box.size.width() <= 0) return {font, LaidOutLines(unified, font, box), false};
    for (int step = 0; step <= kShrinkSteps; ++step) {
        const QFont tried = Scaled(font, 1.0 - (1.0 - kSmallestCaptionScale) * step / kShrinkSteps);
        FittedCaption candidate{tried, LaidOutLines(unified, tried, box), false};
        if (Fits(candidate, box)) return candidate;
    }
    return Cut(unified, Scaled(font, kSmallestCaptionScale), box);
}

QRect FittedCaptionRect(const FittedCaption& fitted, const QRect& area, int alignment, const CaptionBox& box) {
    return QFontMetrics(fitted.font)
        .boundingRect(area, alignment | (box.textFlags & Qt::TextShowMnemonic), fitted.Text());
}

QRect VisiblePart(const QWidget& control, const QRect& box) {
    const QWidget* parent = control.parentWidget();
    if (!parent) return box;
    return box & QRect(control.mapFromParent(QPoint(0, 0)), parent->size());
}

void CaptionToolTip::Update(QWidget& control, const QString& whole, bool cut) {
    if (cut) {
        if (!showingWhole_) own_ = control.toolTip();
        showingWhole_ = true;
        const QString tip = WithUnifiedBreaks(whole);
        if (control.toolTip() != tip) control.setToolTip(tip);
    } else if (showingWhole_) {
        showingWhole_ = false;
        control.setToolTip(own_);
    }
}

} // namespace platform
