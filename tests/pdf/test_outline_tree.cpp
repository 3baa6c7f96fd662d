// Linking bookmarks into an outline tree by their levels.
#include "pdf/PDFError.h"
#include "pdf/PDFOutlineTree.h"

#include <gtest/gtest.h>

using pdfwriter::PDFOutlineTree;

namespace {

PDFOutlineTree TreeOf(std::initializer_list<int16_t> levels) {
    PDFOutlineTree tree;
    for (int16_t level : levels) tree.Add("b" + std::to_string(tree.Count()), level, 0, 1);
    return tree;
}

// The links of an item as "parent prev next first last", "-" for an absent one.
std::string Links(const PDFOutlineTree& tree, int i) {
    const auto& item = tree[i];
    const auto part = [](bool has, int value) { return has ? std::to_string(value) : std::string("-"); };
    return std::to_string(item.Parent) + " " + part(item.HasPrev, item.Prev) + " " + part(item.HasNext, item.Next) +
           " " + part(item.HasFirst, item.First) + " " + part(item.HasLast, item.Last);
}

TEST(OutlineTree, LinksParentsSiblingsAndChildren) {
    // 0 A
    //   1 A.1
    //   2 A.2
    //     3 A.2.a
    // 4 B
    PDFOutlineTree tree = TreeOf({0, 1, 1, 2, 0});
    const std::vector<int> levelLast = tree.Link();
    EXPECT_EQ(levelLast, (std::vector<int>{4}));
    const char* expected[] = {
        "5 - 4 1 2", // top level: the parent is the root that follows the five items
        "0 - 2 - -", "0 1 - 3 3", "2 - - - -", "5 0 - - -",
    };
    for (int i = 0; i < tree.Count(); ++i) EXPECT_EQ(Links(tree, i), expected[i]) << "item " << i;
}

TEST(OutlineTree, RefusesLevelsThatSkipAndTooManyItems) {
    for (auto levels : {std::initializer_list<int16_t>{1}, {0, 2}, {0, -1}}) {
        PDFOutlineTree tree = TreeOf(levels);
        EXPECT_THROW(tree.Link(), PDFError);
    }
    PDFOutlineTree full;
    for (int i = 0; i < 32767; ++i) full.Add("", 0, 0, 1);
    EXPECT_THROW(full.Add("", 0, 0, 1), PDFError);
}

} // namespace
