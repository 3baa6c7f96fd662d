// The standard font object: a font described by properties, as programs set
// and read them. Its size is kept in points to four decimal places, and its
// boldness is read from its weight, so setting either keeps both in step.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

class StdFont {
public:
    const std::string& Name() const { return name_; } // UTF-8
    void SetName(std::string name) { name_ = std::move(name); }

    // Points; the setter rounds to four decimal places, halves to even.
    double Size() const { return double(sizeTenThousandths_) / 10000.0; }
    void SetSize(double points);
    int64_t SizeTenThousandths() const { return sizeTenThousandths_; }

    int16_t Weight() const { return weight_; }
    void SetWeight(int16_t weight) { weight_ = weight; }
    bool Bold() const { return weight_ > kBoldFromWeight; }
    void SetBold(bool bold) { weight_ = bold ? kBoldWeight : kNormalWeight; }

    bool Italic() const { return italic_; }
    void SetItalic(bool italic) { italic_ = italic; }
    bool Underline() const { return underline_; }
    void SetUnderline(bool underline) { underline_ = underline; }
    bool Strikethrough() const { return strikethrough_; }
    void SetStrikethrough(bool strikethrough) { strikethrough_ = strikethrough; }

    int16_t Charset() const { return charset_; }
    void SetCharset(int16_t charset) { charset_ = charset; }

private:
    static constexpr int16_t kNormalWeight = 400;
    static constexpr int16_t kBoldWeight = 700;
    static constexpr int16_t kBoldFromWeight = 550; // heavier than this reads as bold

    std::string name_ = "MS Sans Serif";
    int64_t sizeTenThousandths_ = 82500; // 8.25 points
    int16_t weight_ = kNormalWeight;
    bool italic_ = false;
    bool underline_ = false;
    bool strikethrough_ = false;
    int16_t charset_ = 0;
};

} // namespace platform
