#include "langeditor/XPProgressBar.h"

#include "langeditor/ColorHelpers.h"
#include "platform/gdi/gdi.h"

#include <algorithm>
#include <utility>

namespace tolvane {

using platform::RECT;

namespace {

constexpr int32_t kWhite = 0xFFFFFF;
constexpr int32_t kBlack = 0x000000;
constexpr int32_t kSilver = 0xC0C0C0;

} // namespace

XPProgressBar::XPProgressBar() : color_(ResolveColor(kHighlightColour)) {}

XPProgressBar::~XPProgressBar() { FreeBuffer(); }

int32_t XPProgressBar::Value() const { return CLng(percent_ / 100.0 * max_); }

void XPProgressBar::SetValue(int32_t value) {
    // A bar without a range shows nothing done rather than dividing by zero.
    percent_ = max_ == 0 ? 0 : CLng(double(value) * 100.0 / max_);
    DrawProgressBar();
}

void XPProgressBar::SetColor(int32_t colour) {
    color_ = ResolveColor(colour);
    DrawProgressBar();
}

void XPProgressBar::SetScrolling(int32_t look) {
    scrolling_ = look;
    DrawProgressBar();
}

void XPProgressBar::Resize(int32_t width, int32_t height) {
    client_ = RECT{0, 0, width, height};
    EnsureBuffer(width, height);
}

QImage XPProgressBar::Image() const {
    if (bufferBits_ == nullptr || client_.right <= 0 || client_.bottom <= 0) {
        return {};
    }
    const QImage whole(static_cast<const uchar*>(bufferBits_), bufferWidth_, bufferHeight_, bufferWidth_ * 4,
                       QImage::Format_RGB32);
    return whole.copy(0, 0, client_.right, client_.bottom);
}

void XPProgressBar::DrawProgressBar() {
    if (bufferDC_ == nullptr) {
        return;
    }
    if (percent_ > 100) {
        percent_ = 100;
    }
    client_ = RECT{0, 0, client_.right, client_.bottom};
    FillRectColor(client_, kWhite);
    if (scrolling_ == 9) {
        PaintLook9();
    }
}

void XPProgressBar::PaintLook9() {
    const int32_t left = client_.left;
    const int32_t right = client_.right;
    const int32_t bottom = client_.bottom;
    const int32_t fillRight = CLng(percent_ / 100.0 * (right - left - 4) + left);
    const int32_t half = CLng((bottom - 3) / 2.0);
    DrawGradient(kWhite, kSilver, 2, 2, right - 3, half, false);
    DrawGradient(kSilver, kSilver, 2, half, right - 3, half, false);
    DrawGradient(LightenColor(color_, 150), BlendColors(color_, kBlack, 180), 2, 2, fillRight, half, false);
    DrawGradient(BlendColors(color_, kBlack, 190), color_, 2, half, fillRight, half, false);
    DrawXPFrame();
}

void XPProgressBar::DrawXPFrame() {
    const int32_t r = client_.right;
    const int32_t b = client_.bottom;
    DrawLine(2, 1, r - 2, 1, 0xBEBEBE);
    DrawLine(2, b - 2, r - 2, b - 2, 0xEFEFEF);
    DrawLine(1, 2, 1, b - 2, 0xBEBEBE);
    DrawLine(2, 2, 2, b - 2, 0xEFEFEF);
    DrawLine(2, 2, r - 2, 2, 0xEFEFEF);
    DrawLine(r - 2, 2, r - 2, b - 2, 0xEFEFEF);
    FrameRectColor(client_, 0x686868);

    struct CornerPixel {
        int32_t x, y, colour;
    };
    const CornerPixel corners[] = {
        {0, 0, 0xFFFFFF},         {0, 1, 0xA6ABAC},         {0, 2, 0x7D7E7F},         {1, 0, 0xA7ABAC},
        {1, 1, 0x777777},         {2, 0, 0x7D7E7F},         {2, 2, 0xBEBEBE},         {0, b - 1, 0xFFFFFF},
        {1, b - 1, 0xA6ABAC},     {2, b - 1, 0x7D7E7F},     {0, b - 3, 0x7D7E7F},     {0, b - 2, 0xA7ABAC},
        {1, b - 2, 0x777777},     {r - 1, 0, 0xFFFFFF},     {r - 1, 1, 0xBEBEBE},     {r - 1, 2, 0x7D7E7F},
        {r - 2, 2, 0xBEBEBE},     {r - 2, 1, 0x686868},     {r - 1, b - 1, 0xFFFFFF}, {r - 1, b - 2, 0xBEBEBE},
        {r - 1, b - 3, 0x7D7E7F}, {r - 2, b - 2, 0x777777}, {r - 2, b - 1, 0xBEBEBE}, {r - 3, b - 1, 0x7D7E7F},
    };
    for (const CornerPixel& pixel : corners) {
        SetPixelColor(pixel.x, pixel.y, pixel.colour);
    }
}

void XPProgressBar::DrawGradient(int32_t colour1, int32_t colour2, int32_t x, int32_t y, int32_t a, int32_t b,
                                 bool vertical) {
    const int32_t from = ResolveColor(colour1);
    const int32_t to = ResolveColor(colour2);
    const int32_t steps = vertical ? a : b;
    if (steps == 0) {
        return; // every line would divide by zero, and each such step is skipped
    }
    const auto channel = [&](int shift, int32_t i) {
        const int32_t c1 = (from >> shift) & 0xFF;
        const int32_t c2 = (to >> shift) & 0xFF;
        return CLng(c1 + double(c2 - c1) * i / steps);
    };
    for (int32_t i = 0; i <= steps; ++i) {
        const int32_t colour = channel(0, i) | (channel(8, i) << 8) | (channel(16, i) << 16);
        if (vertical) {
            DrawLine(x + i, y, x + i, b, colour);
        } else {
            DrawLine(x, y + i, a, y + i, colour);
        }
    }
}

void XPProgressBar::DrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t colour) {
    if (y1 == y2) {
        if (x2 < x1) {
            std::swap(x1, x2);
            ++x1, ++x2; // drawn the other way, the start pixel is the excluded end
        }
        FillRectColor(RECT{x1, y1, x2, y1 + 1}, colour);
    } else if (x1 == x2) {
        if (y2 < y1) {
            std::swap(y1, y2);
            ++y1, ++y2;
        }
        FillRectColor(RECT{x1, y1, x1 + 1, y2}, colour);
    }
}

void XPProgressBar::SetPixelColor(int32_t x, int32_t y, int32_t colour) {
    FillRectColor(RECT{x, y, x + 1, y + 1}, colour);
}

void XPProgressBar::FillRectColor(const RECT& rect, int32_t colour) {
    platform::HBRUSH brush = platform::CreateSolidBrush(platform::COLORREF(colour));
    platform::FillRect(bufferDC_, &rect, brush);
    platform::DeleteObject(brush);
}

void XPProgressBar::FrameRectColor(const RECT& rect, int32_t colour) {
    FillRectColor(RECT{rect.left, rect.top, rect.right, rect.top + 1}, colour);
    FillRectColor(RECT{rect.left, rect.bottom - 1, rect.right, rect.bottom}, colour);
    FillRectColor(RECT{rect.left, rect.top, rect.left + 1, rect.bottom}, colour);
    FillRectColor(RECT{rect.right - 1, rect.top, rect.right, rect.bottom}, colour);
}

bool XPProgressBar::EnsureBuffer(int32_t width, int32_t height) {
    if (bufferDC_ == nullptr) {
        return width > 0 && height > 0 && CreateBuffer(width, height);
    }
    if (width > bufferWidth_ || height > bufferHeight_) {
        return CreateBuffer(std::max(width, bufferWidth_), std::max(height, bufferHeight_));
    }
    return true;
}

bool XPProgressBar::CreateBuffer(int32_t width, int32_t height) {
    FreeBuffer();
    platform::BITMAPINFO info{};
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height; // top-down rows, as the image above reads them
    info.bmiHeader.biBitCount = 32;
    bufferDC_ = platform::CreateCompatibleDC(nullptr);
    bufferBitmap_ = platform::CreateDIBSection(bufferDC_, &info, platform::DIB_RGB_COLORS, &bufferBits_, nullptr, 0);
    if (bufferDC_ == nullptr || bufferBitmap_ == nullptr) {
        FreeBuffer();
        return false;
    }
    previousBitmap_ = platform::SelectObject(bufferDC_, bufferBitmap_);
    bufferWidth_ = width;
    bufferHeight_ = height;
    return true;
}

void XPProgressBar::FreeBuffer() {
    if (bufferDC_ != nullptr && previousBitmap_ != nullptr) {
        platform::SelectObject(bufferDC_, previousBitmap_);
    }
    if (bufferBitmap_ != nullptr) {
        platform::DeleteObject(bufferBitmap_);
    }
    if (bufferDC_ != nullptr) {
        platform::DeleteDC(bufferDC_);
    }
    bufferDC_ = nullptr;
    bufferBitmap_ = nullptr;
    previousBitmap_ = nullptr;
    bufferBits_ = nullptr;
    bufferWidth_ = bufferHeight_ = 0;
}

} // namespace tolvane
