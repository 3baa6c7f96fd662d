/*
 * Link walks the items once in order, keeping in levelLast the index of the last item seen at each
 * depth. A deeper item becomes its parent's first child, and each item below depth 0 becomes its
 * parent's last child so far. An item at the same or a shallower depth is chained after the last
 * item at its own depth through Next and Prev.
 */
#include "pdf/PDFOutlineTree.h"

#include "pdf/PDFError.h"

namespace pdfwriter {

void PDFOutlineTree::Add(const std::string& text, int16_t level, double y, int16_t page) {
    if (items_.size() >= 32767) throw PDFError(PDFErrors::Overflow, "Too many bookmarks");
    Item item;
    item.Text = text;
    item.Level = level;
    item.Y = y;
    item.Page = page;
    items_.push_back(item);
}

std::vector<int> PDFOutlineTree::Link() {
    std::vector<int> levelLast;
    const int count = Count();
    int previousLevel = 0;
    for (int i = 0; i < count; ++i) {
        Item& item = items_[std::size_t(i)];
        const int level = item.Level;
        // levelLast holds one entry per open depth, so an item may go at most one level deeper
        // than the item before it, and the first item must be level 0.
        if (level < 0 || level > static_cast<int>(levelLast.size()))
            throw PDFError(PDFErrors::SubscriptOutOfRange, "Bookmark level out of order");
        if (level == 0) {
            item.Parent = count;
        } else {
            const int parent = levelLast[std::size_t(level - 1)];
            item.Parent = parent;
            items_[std::size_t(parent)].Last = i;
            items_[std::size_t(parent)].HasLast = true;
            if (level > previousLevel) {
                items_[std::size_t(parent)].First = i;
                items_[std::size_t(parent)].HasFirst = true;
            }
        }
        if (level <= previousLevel && i >= 1) {
            const int sibling = levelLast[std::size_t(level)];
            items_[std::size_t(sibling)].Next = i;
            items_[std::size_t(sibling)].HasNext = true;
            item.Prev = sibling;
            item.HasPrev = true;
        }
        // Resizing to level+1 closes the deeper levels: with levels 0, 1, 1, 0, item 3 becomes
        // item 0's next, and a later level-1 item takes item 3 as its parent.
        levelLast.resize(std::size_t(level) + 1);
        levelLast[std::size_t(level)] = i;
        previousLevel = level;
    }
    return levelLast;
}

} // namespace pdfwriter
