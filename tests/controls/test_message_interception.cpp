// The message interception engine against a fake window: the order of the
// before list, the window's own procedure and the after list; the handled
// flag and the result; list editing; removal, also while a message is being
// dispatched.
#include "controls/MessageInterception.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace controls;

namespace {

// Logs each call as "before" or "after", then the message, then the result that was current when
// the interceptor ran. That result is 0 before the window's own procedure and that procedure's
// answer after it. The log entry is written before `react` runs, so a handler that changes the
// result shows up only in later entries. `react` may set the handled flag, change the result, or
// act on the window; when it is empty the recorder only logs.
struct Recorder : InterceptTarget {
    std::vector<std::string> calls;
    std::function<void(bool, bool&, int32_t&, MessageWindow&, uint32_t)> react;

    void InterceptProc(bool bBefore, bool& bHandled, int32_t& lReturn, MessageWindow& window, uint32_t& uMsg, int32_t&,
                       int32_t&) override {
        calls.push_back(std::string(bBefore ? "before " : "after ") + std::to_string(uMsg) + " saw " +
                        std::to_string(lReturn));
        if (react) {
            react(bBefore, bHandled, lReturn, window, uMsg);
        }
    }
};

// A window whose own procedure records the message and answers 100 + message.
struct FakeWindow {
    std::vector<std::string>& log;
    // The log is the same vector as the Recorder's `calls`, so one list shows how interceptor
    // calls and the window's own procedure interleave.
    MessageWindow window{[this](MessageWindow&, uint32_t message, int32_t, int32_t) {
        log.push_back("own " + std::to_string(message));
        return int32_t(100 + message);
    }};
};

// Each case adds 512 and 675 to the same list and sends one message. Take "both" with 675: the
// before list sees 0, the own procedure answers 100 + 675 = 775, and the after list sees 775,
// which is also the result. Message 513 is on no list, so only the own procedure runs.
TEST(MessageInterception, RunsBeforeListOwnProcedureAndAfterListInOrder) {
    struct Case {
        const char* name;
        int when;
        uint32_t message;
        std::vector<std::string> expected;
        int32_t result;
    };
    const std::vector<Case> cases = {
        {"after only", kAfterList, 512, {"own 512", "after 512 saw 612"}, 612},
        {"before only", kBeforeList, 512, {"before 512 saw 0", "own 512"}, 612},
        {"both", kBothLists, 675, {"before 675 saw 0", "own 675", "after 675 saw 775"}, 775},
        {"unlisted message", kBothLists, 513, {"own 513"}, 613},
    };
    // A fresh owner, window and engine for each case keep logs and lists from carrying over. The
    // first window subclassed gets record 0.
    for (const Case& c : cases) {
        Recorder owner;
        FakeWindow fake{owner.calls};
        MessageInterception engine(owner);
        EXPECT_EQ(engine.Subclass(fake.window), 0);
        engine.AddSubclassMsg(fake.window, 512, c.when);
        engine.AddSubclassMsg(fake.window, 675, c.when);
        EXPECT_EQ(fake.window.SendMessage(c.message, 0, 0), c.result) << c.name;
        EXPECT_EQ(owner.calls, c.expected) << c.name;
    }
}

// A before-list handler that sets handled stops the dispatch there: its result of 7 is returned,
// and neither the own procedure nor the after list runs.
TEST(MessageInterception, HandledBeforeSkipsTheWindowAndResultsStand) {
    Recorder owner;
    FakeWindow fake{owner.calls};
    MessageInterception engine(owner);
    engine.Subclass(fake.window);
    engine.AddSubclassMsg(fake.window, 512, kBothLists);
    owner.react = [](bool before, bool& handled, int32_t& result, MessageWindow&, uint32_t) {
        if (before) {
            handled = true;
            result = 7;
        }
    };
    EXPECT_EQ(fake.window.SendMessage(512, 0, 0), 7);
    EXPECT_EQ(owner.calls, std::vector<std::string>{"before 512 saw 0"}) << "neither the window nor the after list";

    // Here handled stays false, so the own procedure answers 612 and the after list adds 1, giving
    // 613. The before call still happens but changes nothing.
    owner.calls.clear();
    owner.react = [](bool before, bool&, int32_t& result, MessageWindow&, uint32_t) {
        if (!before) {
            result += 1; // the after list may still change the result
        }
    };
    EXPECT_EQ(fake.window.SendMessage(512, 0, 0), 613);
}

// The second add of 512 is ignored, so the after list holds 512 and 675 with a count of 2.
// Deleting 512 writes 0 into its slot and leaves the count alone. The next add (513) fills that
// freed slot before growing the list. kEveryMessage makes the count -1 and catches any message,
// such as 9; deleting it brings the count back to 0.
TEST(MessageInterception, EditsListsWithoutDuplicatesReusingFreedSlots) {
    Recorder owner;
    FakeWindow fake{owner.calls};
    MessageInterception engine(owner);
    const int index = engine.Subclass(fake.window);
    engine.AddSubclassMsg(fake.window, 512, kAfterList);
    engine.AddSubclassMsg(fake.window, 512, kAfterList);
    engine.AddSubclassMsg(fake.window, 675, kAfterList);
    EXPECT_EQ(engine.Count(index, kAfterList), 2);
    EXPECT_EQ(engine.List(index, kAfterList), (std::vector<int32_t>{512, 675}));
    EXPECT_EQ(engine.Count(index, kBeforeList), 0);

    engine.DelSubclassMsg(fake.window, 512, kAfterList);
    EXPECT_EQ(engine.List(index, kAfterList), (std::vector<int32_t>{0, 675}));
    EXPECT_EQ(engine.Count(index, kAfterList), 2) << "the count stays";
    // The freed slot holds 0, which does not match 512, so the message goes only to the own
    // procedure.
    fake.window.SendMessage(512, 0, 0);
    EXPECT_EQ(owner.calls, std::vector<std::string>{"own 512"});

    engine.AddSubclassMsg(fake.window, 513, kAfterList);
    EXPECT_EQ(engine.List(index, kAfterList), (std::vector<int32_t>{513, 675}));

    engine.AddSubclassMsg(fake.window, kEveryMessage, kBeforeList);
    EXPECT_EQ(engine.Count(index, kBeforeList), -1);
    owner.calls.clear();
    fake.window.SendMessage(9, 0, 0);
    EXPECT_EQ(owner.calls, (std::vector<std::string>{"before 9 saw 0", "own 9"}));
    engine.DelSubclassMsg(fake.window, kEveryMessage, kBeforeList);
    EXPECT_EQ(engine.Count(index, kBeforeList), 0);
}

// FindSubclassIndex with `true` searches for a free record; it gives -1 while both records are in
// use. UnSubclass puts the window's own procedure back (512 answers 612 with no interceptor) and
// frees record 0. After that, AddSubclassMsg and UnSubclass on the removed window throw
// NoInterceptionRecord. Subclass fills free record 0 again, and TerminateSubclass removes every
// record.
TEST(MessageInterception, RemovalRestoresTheWindowAndReusesTheRecord) {
    Recorder owner;
    FakeWindow first{owner.calls};
    FakeWindow second{owner.calls};
    MessageInterception engine(owner);
    EXPECT_EQ(engine.Subclass(first.window), 0);
    EXPECT_EQ(engine.Subclass(second.window), 1);
    engine.AddSubclassMsg(first.window, 512, kBothLists);
    EXPECT_EQ(engine.FindSubclassIndex(&first.window, false), 0);
    EXPECT_EQ(engine.FindSubclassIndex(&second.window, false), 1);
    EXPECT_EQ(engine.FindSubclassIndex(&first.window, true), -1) << "no free record";

    engine.UnSubclass(first.window);
    owner.calls.clear();
    EXPECT_EQ(first.window.SendMessage(512, 0, 0), 612);
    EXPECT_EQ(owner.calls, std::vector<std::string>{"own 512"});
    EXPECT_EQ(engine.FindSubclassIndex(&first.window, false), -1);
    EXPECT_EQ(engine.FindSubclassIndex(nullptr, true), 0);
    EXPECT_THROW(engine.AddSubclassMsg(first.window, 512, kAfterList), NoInterceptionRecord);
    EXPECT_THROW(engine.UnSubclass(first.window), NoInterceptionRecord);

    EXPECT_EQ(engine.Subclass(first.window), 0) << "the free record is used again";
    engine.TerminateSubclass();
    EXPECT_EQ(engine.FindSubclassIndex(&first.window, false), -1);
    EXPECT_EQ(engine.FindSubclassIndex(&second.window, false), -1);
}

// The before-list handler removes the window's record in the middle of dispatch. The message still
// reaches the own procedure and returns 612, but the after list is no longer consulted, and later
// messages are not intercepted at all.
TEST(MessageInterception, RemovalDuringDispatchFinishesTheMessageSafely) {
    Recorder owner;
    FakeWindow fake{owner.calls};
    MessageInterception engine(owner);
    engine.Subclass(fake.window);
    engine.AddSubclassMsg(fake.window, 512, kBothLists);
    owner.react = [&engine](bool before, bool&, int32_t&, MessageWindow& window, uint32_t) {
        if (before) {
            engine.UnSubclass(window);
        }
    };
    EXPECT_EQ(fake.window.SendMessage(512, 0, 0), 612);
    EXPECT_EQ(owner.calls, (std::vector<std::string>{"before 512 saw 0", "own 512"}))
        << "the after list is empty once the record is removed";
    owner.calls.clear();
    fake.window.SendMessage(512, 0, 0);
    EXPECT_EQ(owner.calls, std::vector<std::string>{"own 512"});
}

} // namespace
