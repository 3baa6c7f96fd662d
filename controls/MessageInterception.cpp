/*
 * Intercepts a MessageWindow by replacing its procedure with a lambda that checks two message
 * lists around a call to the procedure it replaced. Records are reused: UnSubclass puts the
 * previous procedure back and frees the record by nulling its window, and Subclass takes the
 * highest free record before appending a new one. AddSubclassMsg and DelSubclassMsg edit a
 * record's lists through a window lookup that throws NoInterceptionRecord for an unknown window.
 * The destructor unhooks every window still recorded.
 */
#include "controls/MessageInterception.h"

#include <algorithm>
#include <utility>

namespace controls {

MessageInterception::MessageInterception(InterceptTarget& owner) : owner_(owner) {}

MessageInterception::~MessageInterception() { TerminateSubclass(); }

int MessageInterception::Subclass(MessageWindow& window) {
    int index = 0;
    // With no records the new one becomes index 0; otherwise the last free record, searched from
    // the end, is reused before the vector grows.
    if (records_.empty()) {
        records_.emplace_back();
    } else {
        index = FindSubclassIndex(&window, true);
        if (index < 0) {
            records_.emplace_back();
            index = int(records_.size()) - 1;
        }
    }
    Record& record = records_[size_t(index)];
    record.window = &window;
    // A fresh lists object, so a procedure still running from this record's earlier use keeps its
    // own lists and is not changed by the new ones.
    record.lists = std::make_shared<MessageLists>();

    // The procedure holds its lists and its previous procedure itself, so a
    // removal while it runs leaves it with what it needs to finish.
    auto lists = record.lists;
    // The previous procedure is only known once ReplaceProcedure returns it, so it is placed
    // behind a shared pointer that the lambda already captures.
    auto previous = std::make_shared<WindowProcedure>();
    InterceptTarget* owner = &owner_;
    *previous = window.ReplaceProcedure(
        [lists, previous, owner](MessageWindow& hWnd, uint32_t uMsg, int32_t wParam, int32_t lParam) {
            int32_t lReturn = 0;
            bool bHandled = false;
            // Before-list: the owner may set bHandled, which skips the previous procedure and the
            // after-list and returns the owner's lReturn.
            if (Listed(lists->beforeCount, lists->before, uMsg)) {
                owner->InterceptProc(true, bHandled, lReturn, hWnd, uMsg, wParam, lParam);
            }
            if (bHandled) {
                return lReturn;
            }
            lReturn = (*previous)(hWnd, uMsg, wParam, lParam);
            // After-list: the owner sees the previous procedure's result in lReturn and may
            // replace it before it is returned.
            if (Listed(lists->afterCount, lists->after, uMsg)) {
                owner->InterceptProc(false, bHandled, lReturn, hWnd, uMsg, wParam, lParam);
            }
            return lReturn;
        });
    record.previous = *previous;
    return index;
}

bool MessageInterception::Listed(int32_t count, const std::vector<int32_t>& list, uint32_t message) {
    if (count == kEveryMessage) {
        return true;
    }
    // Only the first count entries are searched; with count 0, or with any negative count other
    // than kEveryMessage, nothing matches.
    const auto end = list.begin() + std::min<ptrdiff_t>(std::max(count, 0), ptrdiff_t(list.size()));
    return std::find(list.begin(), end, int32_t(message)) != end;
}

void MessageInterception::AddSubclassMsg(MessageWindow& window, int32_t message, int when) {
    MessageLists& lists = *RecordOf(window).lists;
    if (when & kBeforeList) {
        AddMsgToTable(message, lists.before, lists.beforeCount);
    }
    if (when & kAfterList) {
        AddMsgToTable(message, lists.after, lists.afterCount);
    }
}

void MessageInterception::DelSubclassMsg(MessageWindow& window, int32_t message, int when) {
    MessageLists& lists = *RecordOf(window).lists;
    if (when & kBeforeList) {
        DelMsgFromTable(message, lists.before, lists.beforeCount);
    }
    if (when & kAfterList) {
        DelMsgFromTable(message, lists.after, lists.afterCount);
    }
}

void MessageInterception::AddMsgToTable(int32_t message, std::vector<int32_t>& list, int32_t& count) {
    if (message == kEveryMessage) {
        count = kEveryMessage;
        return;
    }
    // Slot order decides: the first 0 slot (left by DelMsgFromTable) takes the message, and a
    // match met before any free slot ends the call with nothing added. For example, adding 9 to
    // {5, 0, 7} with count 3 gives {5, 9, 7}.
    for (int32_t i = 0; i < count && size_t(i) < list.size(); ++i) {
        if (list[size_t(i)] == 0) {
            list[size_t(i)] = message; // a freed slot is reused
            return;
        }
        if (list[size_t(i)] == message) {
            return;
        }
    }
    // After kEveryMessage (count -1) the list starts over: count becomes max(-1, 0) + 1 = 1 and
    // the vector shrinks to that one slot.
    count = std::max(count, 0) + 1;
    list.resize(size_t(count));
    list.back() = message;
}

void MessageInterception::DelMsgFromTable(int32_t message, std::vector<int32_t>& list, int32_t& count) {
    if (message == kEveryMessage) {
        // Removing kEveryMessage empties the list through count alone; the old entries stay in the
        // vector but lie outside the searched range. While count is -1, removing a single message
        // finds nothing, because the loop does not run.
        count = 0;
        return;
    }
    for (int32_t i = 0; i < count && size_t(i) < list.size(); ++i) {
        if (list[size_t(i)] == message) {
            // The slot is zeroed, not erased, so count and the positions of the other entries stay
            // put; only the first match is cleared.
            list[size_t(i)] = 0;
            return;
        }
    }
}

void MessageInterception::UnSubclass(MessageWindow& window) {
    Record& record = RecordOf(window);
    // Puts back the procedure captured at Subclass. The counts are zeroed on the old lists object,
    // which a lambda still running also reads, so it intercepts nothing further.
    window.ReplaceProcedure(record.previous);
    record.lists->afterCount = 0;
    record.lists->beforeCount = 0;
    record.window = nullptr;
    record.previous = nullptr;
    // A fresh lists object leaves the freed record ready for reuse by Subclass.
    record.lists = std::make_shared<MessageLists>();
}

void MessageInterception::TerminateSubclass() {
    // Records are unhooked from the last to the first; free records (null window) are skipped.
    for (size_t i = records_.size(); i-- > 0;) {
        if (records_[i].window != nullptr) {
            UnSubclass(*records_[i].window);
        }
    }
}

int MessageInterception::FindSubclassIndex(const MessageWindow* window, bool forAdd) const {
    // With forAdd the search looks for a null window, which is a free record, and the window
    // passed in is ignored. Searching from the end returns the highest matching index.
    const MessageWindow* wanted = forAdd ? nullptr : window;
    for (size_t i = records_.size(); i-- > 0;) {
        if (records_[i].window == wanted) {
            return int(i);
        }
    }
    return -1;
}

MessageInterception::Record& MessageInterception::RecordOf(const MessageWindow& window) {
    const int index = FindSubclassIndex(&window, false);
    if (index < 0) {
        // Throws instead of returning an index, so an add, delete or unhook on a window without a
        // record changes no record.
        throw NoInterceptionRecord();
    }
    return records_[size_t(index)];
}

int32_t MessageInterception::Count(int index, int when) const {
    // at() throws std::out_of_range for an index outside records_; any when other than kBeforeList
    // reads the after list.
    const MessageLists& lists = *records_.at(size_t(index)).lists;
    return when == kBeforeList ? lists.beforeCount : lists.afterCount;
}

const std::vector<int32_t>& MessageInterception::List(int index, int when) const {
    const MessageLists& lists = *records_.at(size_t(index)).lists;
    return when == kBeforeList ? lists.before : lists.after;
}

} // namespace controls
