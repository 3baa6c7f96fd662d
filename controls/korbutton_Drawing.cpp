// The button's drawing frame: clearing, the painter of the look, the caption
// and the picture; the window region; the access key; and the small drawing
// toolkit every look paints with.
#include "controls/korbutton.h"

#include "controls/ColorMath.h"
#include "platform/colorref_colour.h"
#include "platform/gdi/gdi_draw.h"

#include <QFontMetrics>
#include <QKeySequence>
#include <QPainter>
#include <QRegion>
#include <QShortcut>

#include <algorithm>
#include <vector>

namespace controls {

namespace {

// Every pixel's blue, green and red become their mean (integer division).
QImage Greyed(const QImage& image) {
    // Converting first gives a fixed 32-bit layout, so each scan line can be read as QRgb values.
    // Alpha is kept as it was.
    QImage grey = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < grey.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(grey.scanLine(y));
        for (int x = 0; x < grey.width(); ++x) {
            const int mean = (qRed(row[x]) + qGreen(row[x]) + qBlue(row[x])) / 3;
            row[x] = qRgba(mean, mean, mean, qAlpha(row[x]));
        }
    }
    return grey;
}

} // namespace

// This is the base colour every look derives its shades from: the back colour passed through
// TranslateColor.
int32_t korbutton::Base() const { return TranslateColor(backColor_); }

// Rebuilds the whole picture in order: resize the surface to the scale size, clear it with
// surfaceBackColor_, cache the size, paint the look, then lay out and draw the caption and picture
// over it, and ask Qt for a repaint. Looks outside 0 to 11 leave just the cleared surface under
// the caption.
void korbutton::Redraw() {
    surface_.Resize(CLng(ScaleWidth()), CLng(ScaleHeight()));
    FillRectangle(TranslateColor(surfaceBackColor_), 0, 0, surface_.width(), surface_.height());
    CacheSize();
    // Painters that fill buttonRect_ without setting it, such as looks 6, 7 and 8, rely on this
    // full-size rectangle.
    buttonRect_ = {0, 0, cachedWidth_, cachedHeight_};
    if (Latched()) {
        // The assignment is stored in drawState_, so a latched button also gets the pressed
        // offsets for its caption and picture.
        drawState_ = kDown;
    }
    switch (LookOf(buttonStyle_)) {
    case 0:
    case 11: PaintStyle0(drawState_); break;
    case 1: PaintStyle1(drawState_); break;
    case 2: PaintStyle2(drawState_); break;
    case 3: PaintStyle3(drawState_); break;
    case 4: PaintStyle4(drawState_); break;
    case 5: PaintStyle5(drawState_); break;
    case 6: PaintStyle6(drawState_); break;
    case 7: PaintStyle7(drawState_); break;
    case 8: PaintStyle8(drawState_); break;
    case 9: PaintStyle9(drawState_); break;
    case 10: PaintStyle10(drawState_); break;
    default: break; // only the cleared surface
    }
    DrawCaptionAndPicture();
    update();
}

void korbutton::SetRegion() {
    const int32_t look = LookOf(buttonStyle_);
    // These six looks are drawn rounded and pair this mask with DrawCornerPixels. Every other look
    // gets a plain rectangle of the scale size.
    const bool rounded = look == 2 || look == 3 || look == 6 || look == 7 || look == 9 || look == 10;
    if (!rounded) {
        setMask(QRegion(0, 0, CLng(ScaleWidth()), CLng(ScaleHeight())));
        return;
    }
    // A 3 x 3 corner ellipse cuts the outermost pixel of each corner.
    const int32_t w = cachedWidth_;
    const int32_t h = cachedHeight_;
    QRegion region(0, 0, w, h);
    for (const QPoint corner : {QPoint(0, 0), QPoint(w - 1, 0), QPoint(0, h - 1), QPoint(w - 1, h - 1)}) {
        region -= QRegion(corner.x(), corner.y(), 1, 1);
    }
    setMask(region);
}

// The access key is the character after the first single '&'. 'Save &As' gives 'a', and '&&Save
// &x' skips the doubled pair and gives 'x'. 'A&&B' gives none, as does a caption of one character
// or one ending in '&'. After a doubled pair only the next '&' is examined.
void korbutton::SetAccessKeys() {
    accessKeys_.clear();
    const QString& c = caption_;
    const int a = c.size() > 1 ? int(c.indexOf(QLatin1Char('&'))) : -1;
    if (a >= 0 && a + 1 < c.size()) {
        if (c[a + 1] != QLatin1Char('&')) {
            accessKeys_ = c[a + 1].toLower();
        } else {
            const int b = int(c.indexOf(QLatin1Char('&'), a + 2));
            if (b >= 0 && (b + 1 >= c.size() || c[b + 1] != QLatin1Char('&'))) {
                accessKeys_ = b + 1 < c.size() ? QString(c[b + 1].toLower()) : QString();
            }
        }
    }

    // The previous shortcut is deleted on each call before any new one is made, so repeated calls
    // do not leave extra shortcuts behind.
    delete accessShortcut_;
    if (accessKeys_.isEmpty()) {
        return;
    }
    // The sequence is Alt plus the upper-case key. A character QKeySequence cannot parse gives an
    // empty sequence, and then no shortcut is made.
    const QKeySequence keys = QKeySequence::fromString(QStringLiteral("Alt+") + accessKeys_.toUpper());
    if (keys.isEmpty()) {
        return;
    }
    accessShortcut_ = new QShortcut(keys, window());
    // AccessKeyPress receives the lower-case character's UTF-16 code when the shortcut fires
    // anywhere in the window.
    const int16_t code = int16_t(accessKeys_.at(0).unicode());
    connect(accessShortcut_, &QShortcut::activated, this, [this, code] { AccessKeyPress(code); });
}

// Takes the picture's top-left pixel as the colour to leave transparent. It is packed red in the
// low byte and blue in the third, the layout the drawing toolkit's colours use. With no picture,
// maskColor_ keeps its previous value.
void korbutton::GetPictureMaskColor() {
    if (!picture_ || picture_->image.isNull()) {
        return;
    }
    const QRgb pixel = picture_->image.pixel(0, 0);
    maskColor_ = qRed(pixel) | (qGreen(pixel) << 8) | (qBlue(pixel) << 16);
}

// Positions come first from pictureAlign_; captionAlign_ then overrides the caption's x, and the
// pressed offsets of looks 0, 1 and 5 are added last. The method also refreshes cachedWidth_ and
// cachedHeight_ and records the fitted caption, its room and its drawn rectangle in shownCaption_.
void korbutton::DrawCaptionAndPicture() {
    const int32_t W = CLng(ScaleWidth());
    const int32_t H = CLng(ScaleHeight());
    cachedWidth_ = W;
    cachedHeight_ = H;
    const bool hasPicture = picture_.has_value() && !picture_->image.isNull();
    // The picture's square side is its height capped at 48, so a 64-pixel image is drawn in a 48
    // square. It is 0 without a picture.
    const int32_t p = hasPicture ? std::min(picture_->image.height(), 48) : 0;
    // The caption is measured as it will be drawn: fitted to the room the
    // button leaves it, in a smaller font or cut when it must be.
    const QRect room = CaptionRoom(W, H, p);
    const bool oneLine = variant_ == ButtonVariant::LanguageEditor;
    const platform::CaptionBox box{
        room.size(), !oneLine, int(Qt::TextShowMnemonic) | (oneLine ? int(Qt::TextSingleLine) : 0), {}};
    const platform::FittedCaption fitted = platform::FitCaption(caption_, font_, box);
    // The caption's rectangle holds the lines as the painter lays them out, to
    // the last fraction of a pixel, so it neither wraps them again nor clips
    // the last one's descent; its width counts an access key's "&" as well.
    const QSize textSize = QFontMetrics(fitted.font).size(0, fitted.Text());
    const int32_t tw = textSize.width();
    const int32_t th = textSize.height();

    int32_t px = 0, py = 0, cx = 0, cy = 0;
    const int32_t middleY = H / 2 - th / 2;
    switch (pictureAlign_) {
    // Example: W 100, H 30, p 16, tw 40, th 14 gives middleY 8. With the picture on the left, px
    // is 4, py is 7 and cx is max(50-20+8, 24) = 38, which centres the caption in the room right
    // of the picture.
    case 0: px = 4, py = (H - p) / 2, cx = std::max(W / 2 - tw / 2 + p / 2, p + 8), cy = middleY; break;
    case 1:
        px = std::max((W - (p + tw)) / 2, 4), py = (H - p) / 2;
        cx = std::max(W / 2 - tw / 2 + p / 2 + 3, p + 8), cy = middleY;
        break;
    case 2: px = W - p - 4, py = (H - p) / 2, cx = W - tw - 4 - p, cy = middleY; break;
    case 3:
        px = std::min((W - (p - tw)) / 2, W - p - 4), py = (H - p) / 2;
        cx = W / 2 - tw / 2 - p / 2 - 3;
        if (cx < 0) {
            cx = W - tw - 4 - p;
        }
        cy = middleY;
        break;
    case 4: px = (W - p) / 2, py = (H - p) / 2, cx = W / 2 - tw / 2, cy = middleY; break;
    case 5: px = (W - p) / 2, py = 4, cx = W / 2 - tw / 2, cy = H / 2 + p / 2 - th / 2 + 2; break;
    case 6:
        px = (W - p) / 2, py = std::max((H - (p + th)) / 2, 4), cx = W / 2 - tw / 2, cy = H / 2 + p / 2 - th / 2 + 2;
        break;
    case 7: px = (W - p) / 2, py = H - p - 4, cx = W / 2 - tw / 2, cy = H / 2 - p / 2 - th / 2 - 2; break;
    case 8:
        px = (W - p) / 2, py = std::min((H - (p - th)) / 2, H - p - 4), cx = W / 2 - tw / 2;
        cy = H / 2 - p / 2 - th / 2 - 2;
        break;
    default: break;
    }

    // Without a picture, the caption's x comes from captionAlign_ alone; an unlisted value keeps
    // the x from the picture alignment. With a picture, left and right caption alignment are
    // measured from the picture's side.
    if (!hasPicture) {
        px = 0, py = 0, cy = middleY;
        if (captionAlign_ == 0) {
            cx = 4;
        } else if (captionAlign_ == 1) {
            cx = W / 2 - tw / 2;
        } else if (captionAlign_ == 2) {
            cx = W - tw - 4;
        }
    } else if (captionAlign_ == 0) {
        cx = pictureAlign_ == 0 ? p + 8 : pictureAlign_ == 1 ? px + p + 4 : 4;
    } else if (captionAlign_ == 2) {
        if (pictureAlign_ == 2) {
            cx = W - tw - 4 - p;
        } else if (pictureAlign_ != 3) {
            cx = W - tw - 4;
        }
    }
    // These 3 pixels match the shift CaptionRoom takes off the room's left.
    if (!accessKeys_.isEmpty()) {
        cx += 3;
    }

    const int32_t look = LookOf(buttonStyle_);
    const bool down = drawState_ == kDown;
    // Pressed looks 0 and 1 move the picture one pixel right and down. Look 5 moves it 2 when
    // pressed and back 1 otherwise, following the face's shift.
    if ((look == 0 || look == 1) && down) {
        px += 1, py += 1;
    } else if (look == 5) {
        const int32_t shift = down ? 2 : -1;
        px += shift, py += shift;
    }

    // Only a pass that is not pressed and not look 5 updates captionFocusRect_. After any other
    // pass it keeps its previous value, which PaintStyle9 draws as its focus rectangle.
    platform::RECT caption{cx, cy, cx + tw, cy + th};
    if (down && (look == 0 || look == 1)) {
        caption = {cx + 1, cy + 1, cx + tw + 1, cy + th + 1};
    } else if (down && look == 5) {
        caption = {cx + 1, cy + 2, cx + tw + 1, cy + th + 1};
    } else if (!down && look == 5) {
        caption = {cx - 2, cy - 2, cx + tw - 2, cy + th - 2};
    } else if (!down) {
        captionFocusRect_ = {cx - 2, cy, cx + tw + 1, cy + th + 1};
    }

    if (hasPicture) {
        DrawPictureAt(px, py, p);
    }
    const int32_t textColour = enabled_ ? TranslateColor(foreColor_) : TranslateColor(int32_t(0x80000011));
    // QRect's two-point form includes its bottom-right corner, hence the -1; the rectangle stays
    // tw by th as measured.
    const QRect drawn(QPoint(caption.left, caption.top), QPoint(caption.right - 1, caption.bottom - 1));
    DrawText(fitted.Text(), fitted.font, drawn, textColour);
    shownCaption_ = {fitted, room, drawn};
}

// The room for the caption: the button less 4 pixels at either side and 2
// above and below, less the picture's square and its gap where the picture
// stands beside, above or below the caption, and less the access key's shift.
QRect korbutton::CaptionRoom(int32_t width, int32_t height, int32_t picture) const {
    // Example: a 100 by 30 button with a 16-pixel picture on the left gives (4, 2, 92, 26), then a
    // left edge at 24 and a room 72 wide.
    QRect room(4, 2, width - 8, height - 4);
    if (picture > 0) {
        switch (pictureAlign_) {
        case 0:
        case 1: room.setLeft(room.left() + picture + 4); break;
        case 2:
        case 3: room.setRight(room.right() - picture - 4); break;
        case 5:
        case 6: room.setTop(room.top() + picture + 4); break;
        case 7:
        case 8: room.setBottom(room.bottom() - picture - 4); break;
        default: break;
        }
    }
    if (!accessKeys_.isEmpty()) {
        room.setLeft(room.left() + 3);
    }
    // Negative sizes from a small button are clamped to 0, so the room never has a negative width
    // or height.
    return QRect(room.topLeft(), room.size().expandedTo(QSize(0, 0)));
}

// The flags match those FitCaption was given, so the text lays out as it was measured. The
// language editor variant draws one left-aligned line; every other variant draws centred, wrapped
// lines. The clip keeps the text inside its rectangle.
void korbutton::DrawText(const QString& text, const QFont& font, const QRect& rect, int32_t colour) {
    // A zero-width rectangle, as from an empty caption, draws nothing.
    if (rect.isEmpty()) {
        return;
    }
    QImage pixels = surface_.Image();
    QPainter painter(&pixels);
    painter.setFont(font);
    painter.setPen(platform::ColorRefToQColor(colour));
    painter.setClipRect(rect);
    const int flags = variant_ == ButtonVariant::LanguageEditor
                          ? int(Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine | Qt::TextShowMnemonic)
                          : int(Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap | Qt::TextShowMnemonic);
    painter.drawText(rect, flags, text);
}

// Draws the picture at (px, py) in a p by p square. When enabled, icons keep their alpha and
// natural size. Pictures with useMaskColor_ show their top-left p by p part with maskColor_ left
// out, and others are scaled to the square. When disabled, every kind is greyed and scaled first.
void korbutton::DrawPictureAt(int32_t px, int32_t py, int32_t p) {
    const ButtonPicture& picture = *picture_;
    DrawingSurface source;
    if (enabled_) {
        if (picture.type == ButtonPicture::kIcon) {
            QImage pixels = surface_.Image();
            QPainter(&pixels).drawImage(px, py, picture.image);
        } else if (useMaskColor_) {
            source.Load(picture.image);
            platform::TransparentBlt(surface_.dc(), px, py, std::min(p, source.width()), std::min(p, source.height()),
                                     source.dc(), 0, 0, std::min(p, source.width()), std::min(p, source.height()),
                                     uint32_t(maskColor_));
        } else {
            source.Load(picture.image.scaled(p, p));
            platform::BitBlt(surface_.dc(), px, py, p, p, source.dc(), 0, 0, platform::SRCCOPY);
        }
        return;
    }
    // Disabled: the picture grey, scaled into the p x p square.
    const QImage grey = Greyed(picture.image).scaled(p, p);
    // The mask is white where the icon is under half opaque. SRCAND leaves the background there
    // and blackens the rest. SRCPAINT then ORs the grey pixels into those black holes, while the
    // black of the transparent parts changes nothing.
    if (picture.type == ButtonPicture::kIcon) {
        // The mask keeps the background where the icon is transparent; the grey image fills the rest.
        QImage mask(grey.size(), QImage::Format_RGB32);
        QImage opaque(grey.size(), QImage::Format_RGB32);
        for (int y = 0; y < grey.height(); ++y) {
            for (int x = 0; x < grey.width(); ++x) {
                const bool shown = qAlpha(grey.pixel(x, y)) >= 128;
                mask.setPixel(x, y, shown ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
                opaque.setPixel(x, y, shown ? grey.pixel(x, y) | 0xFF000000u : qRgb(0, 0, 0));
            }
        }
        source.Load(mask);
        platform::BitBlt(surface_.dc(), px, py, p, p, source.dc(), 0, 0, platform::SRCAND);
        source.Load(opaque);
        platform::BitBlt(surface_.dc(), px, py, p, p, source.dc(), 0, 0, platform::SRCPAINT);
    } else if (useMaskColor_) {
        source.Load(grey);
        // Greying changes the colours, so the transparent key is the grey image's own top-left
        // pixel rather than maskColor_.
        platform::TransparentBlt(surface_.dc(), px, py, p, p, source.dc(), 0, 0, p, p, uint32_t(source.Pixel(0, 0)));
    } else {
        source.Load(grey);
        platform::BitBlt(surface_.dc(), px, py, p, p, source.dc(), 0, 0, platform::SRCCOPY);
    }
}

// --- The drawing toolkit ---------------------------------------------------------

void korbutton::DrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t colour) {
    // The pen is selected, used, then swapped back before it is deleted, so the deleted pen is no
    // longer selected in the surface.
    platform::HPEN pen = platform::CreatePen(platform::PS_SOLID, 1, platform::COLORREF(colour));
    platform::HGDIOBJ previous = platform::SelectObject(surface_.dc(), pen);
    platform::MoveToEx(surface_.dc(), x1, y1, nullptr);
    platform::LineTo(surface_.dc(), x2, y2);
    platform::SelectObject(surface_.dc(), previous);
    platform::DeleteObject(pen);
}

// Takes a width and height, unlike FillRectangle's right and bottom. The frame's right side lies
// at x + width - 1.
void korbutton::DrawFrame(int32_t x, int32_t y, int32_t width, int32_t height, int32_t colour) {
    platform::HBRUSH brush = platform::CreateSolidBrush(platform::COLORREF(colour));
    const platform::RECT rect{x, y, x + width, y + height};
    platform::FrameRect(surface_.dc(), &rect, brush);
    platform::DeleteObject(brush);
}

// Takes the left, top, right and bottom edges, not a width and height.
void korbutton::FillRectangle(int32_t colour, int32_t left, int32_t top, int32_t right, int32_t bottom) {
    platform::HBRUSH brush = platform::CreateSolidBrush(platform::COLORREF(colour));
    const platform::RECT rect{left, top, right, bottom};
    platform::FillRect(surface_.dc(), &rect, brush);
    platform::DeleteObject(brush);
}

void korbutton::DrawGradient(int32_t x, int32_t y, int32_t width, int32_t height, int32_t topColour,
                             int32_t bottomColour) {
    if (width <= 0 || height <= 0) {
        return;
    }
    // Colours are packed red in the low byte; anything above 24 bits is masked off.
    const int32_t c1 = topColour & 0xFFFFFF;
    const int32_t c2 = bottomColour & 0xFFFFFF;
    const int32_t n = height - 1;
    // Each channel is interpolated linearly over n steps: from 0 to 100 over a height of 5 gives
    // 0, 25, 50, 75, 100. A height of 1 has no steps and takes the sum of the two halves. Integer
    // division truncates toward zero, so a falling ramp rounds up: 100 to 0 with n 3 gives 67 at
    // row 1.
    const auto channel = [n](int32_t from, int32_t to, int32_t i) {
        return n == 0 ? to / 2 + from / 2 : from + ((to - from) * i) / n;
    };
    // One row at a time, top to bottom, each a solid line of its colour.
    for (int32_t i = 0; i <= n; ++i) {
        const int32_t r = channel(c1 & 0xFF, c2 & 0xFF, i);
        const int32_t g = channel((c1 >> 8) & 0xFF, (c2 >> 8) & 0xFF, i);
        const int32_t b = channel((c1 >> 16) & 0xFF, (c2 >> 16) & 0xFF, i);
        FillRectangle(r | (g << 8) | (b << 16), x, y + i, x + width, y + i + 1);
    }
}

// Colours the pixel one in from each corner. SetRegion cuts away the corner pixel itself, and
// together they soften the rounded looks' corners.
void korbutton::DrawCornerPixels(int32_t colour) {
    CacheSize();
    const int32_t w = cachedWidth_;
    const int32_t h = cachedHeight_;
    for (const QPoint at : {QPoint(1, 1), QPoint(1, h - 2), QPoint(w - 2, 1), QPoint(w - 2, h - 2)}) {
        platform::SetPixel(surface_.dc(), at.x(), at.y(), platform::COLORREF(colour));
    }
}

void korbutton::DrawEdgeOn(int32_t left, int32_t top, int32_t right, int32_t bottom, uint32_t edge) {
    platform::RECT rect{left, top, right, bottom};
    // BF_RECT draws all four sides of the edge.
    platform::DrawEdge(surface_.dc(), &rect, edge, platform::BF_RECT);
}

void korbutton::DrawFocusRectangle(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    const platform::RECT rect{left, top, right, bottom};
    platform::DrawFocusRect(surface_.dc(), &rect);
}

} // namespace controls
