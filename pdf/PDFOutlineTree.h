// The bookmarks of one document as an outline tree: items in the order they
// were set, each at most one level deeper than the one before it, linked to
// their parent, their siblings and their first and last children.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pdfwriter {

class PDFOutlineTree {
public:
    struct Item {
        std::string Text;
        int16_t Level = 0;
        double Y = 0;
        int16_t Page = 0;
        bool HasPrev = false, HasNext = false, HasFirst = false, HasLast = false;
        int First = 0, Next = 0, Prev = 0, Last = 0;
        int Parent = 0; // the item count for a top-level item: the outline root follows the items
    };

    // Throws PDFError (Overflow) past 32767 items.
    void Add(const std::string& text, int16_t level, double y, int16_t page);
    int Count() const { return int(items_.size()); }
    const Item& operator[](int index) const { return items_[std::size_t(index)]; }

    // Fills the parent, sibling and child links and returns, for each level,
    // the last item at it. Throws PDFError (SubscriptOutOfRange) when an item
    // goes more than one level deeper than the one before it.
    std::vector<int> Link();

private:
    std::vector<Item> items_;
};

} // namespace pdfwriter
