// Fakes of the screen grab and the system-wide hot keys for the capture
// windows' headless tests: the grab hands out a picture the test chose (or
// an error), the hot keys record what is held in a board the test keeps,
// refuse the keys the test says another program holds, and are pressed by
// the test.
#pragma once

#include "platform/ui/global_hotkeys.h"
#include "platform/ui/screen_grab.h"

#include <map>
#include <memory>
#include <set>
#include <utility>

namespace fixtures {

class FakeScreenGrabber : public platform::ScreenGrabber {
public:
    platform::ScreenGrab CaptureDesktop() override {
        ++grabs;
        return next;
    }
    platform::ScreenGrab next;
    int grabs = 0;
};

class FakeHotKeys;

// What the hot keys hold, outliving the set that the panel owns.
struct HotKeyBoard {
    std::map<int, std::pair<uint32_t, uint32_t>> held; // id: modifiers, virtual key
    std::set<uint32_t> heldElsewhere;                  // virtual keys another program holds
    FakeHotKeys* live = nullptr;
    void Press(int id);
};

class FakeHotKeys : public platform::GlobalHotKeys {
public:
    explicit FakeHotKeys(HotKeyBoard& board) : board_(board) { board_.live = this; }
    ~FakeHotKeys() override { board_.live = nullptr; }
    bool RegisterHotKey(int id, uint32_t modifiers, uint32_t virtualKey) override {
        if (board_.heldElsewhere.count(virtualKey)) return false;
        board_.held[id] = {modifiers, virtualKey};
        return true;
    }
    void UnregisterHotKey(int id) override { board_.held.erase(id); }
    void Press(int id) {
        if (board_.held.count(id)) Pressed(id);
    }

private:
    HotKeyBoard& board_;
};

inline void HotKeyBoard::Press(int id) {
    if (live) live->Press(id);
}

inline std::unique_ptr<platform::GlobalHotKeys> MakeFakeHotKeys(HotKeyBoard& board) {
    return std::make_unique<FakeHotKeys>(board);
}

} // namespace fixtures
