// Flips and a border shown on the previewed picture but not yet saved back to
// its work copy, and the question that settles them before the picture is
// left: another picture selected, a build started, the window closed.
#pragma once

#include <functional>
#include <string>

namespace quillex {

class UnsavedEdits {
public:
    // The picture previewed from `copy` was flipped or framed.
    void changed(const std::string& copy) { copy_ = copy; }
    // Saved back or dropped: nothing is pending.
    void settled() { copy_.clear(); }
    // Whether edits of `copy` are pending.
    bool pending(const std::string& copy) const { return !copy.empty() && copy == copy_; }

    // With edits of `copy` pending, asks "Save the changes to NAME?": Yes
    // calls `save`, No drops them, and both let the caller go on; Cancel (or
    // closing the box) keeps them and tells the caller to stay. Without
    // pending edits the caller goes on at once.
    bool settle(const std::string& copy, const std::function<void()>& save);

private:
    std::string copy_;
};

} // namespace quillex
