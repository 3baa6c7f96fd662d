// Message interception: per intercepted window a record with a list of
// messages handled before the window's own procedure and a list handled
// after it. The owner's InterceptProc is called for listed messages only; it
// may mark a message handled before the window sees it, and may set the
// result either way.
#pragma once

#include "controls/MessageWindow.h"

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <vector>

namespace controls {

// Which lists an operation touches.
constexpr int kAfterList = 1;
constexpr int kBeforeList = 2;
constexpr int kBothLists = 3;

// Adding or removing this message number makes a list cover every message / none.
constexpr int32_t kEveryMessage = -1;

class InterceptTarget {
public:
    virtual ~InterceptTarget() = default;
    virtual void InterceptProc(bool bBefore, bool& bHandled, int32_t& lReturn, MessageWindow& window, uint32_t& uMsg,
                               int32_t& wParam, int32_t& lParam) = 0;
};

// An operation named a window that has no record.
class NoInterceptionRecord : public std::out_of_range {
public:
    NoInterceptionRecord() : std::out_of_range("the window is not intercepted") {}
};

class MessageInterception {
public:
    explicit MessageInterception(InterceptTarget& owner);
    ~MessageInterception();
    MessageInterception(const MessageInterception&) = delete;
    MessageInterception& operator=(const MessageInterception&) = delete;

    int Subclass(MessageWindow& window);
    void AddSubclassMsg(MessageWindow& window, int32_t message, int when);
    void DelSubclassMsg(MessageWindow& window, int32_t message, int when);
    void UnSubclass(MessageWindow& window);
    void TerminateSubclass();
    // The record of `window`, or with `forAdd` a free record; -1 when there is none.
    int FindSubclassIndex(const MessageWindow* window, bool forAdd) const;

    // What the intercepting procedure of a record sees (for tests and diagnostics).
    int32_t Count(int index, int when) const;
    const std::vector<int32_t>& List(int index, int when) const;

private:
    // The part of a record that its intercepting procedure reads on every message.
    struct MessageLists {
        int32_t afterCount = 0;
        int32_t beforeCount = 0;
        std::vector<int32_t> after;
        std::vector<int32_t> before;
    };
    struct Record {
        MessageWindow* window = nullptr; // null: a free record
        std::shared_ptr<MessageLists> lists = std::make_shared<MessageLists>();
        WindowProcedure previous;
    };

    static bool Listed(int32_t count, const std::vector<int32_t>& list, uint32_t message);
    static void AddMsgToTable(int32_t message, std::vector<int32_t>& list, int32_t& count);
    static void DelMsgFromTable(int32_t message, std::vector<int32_t>& list, int32_t& count);
    Record& RecordOf(const MessageWindow& window);

    InterceptTarget& owner_;
    std::vector<Record> records_;
};

} // namespace controls
