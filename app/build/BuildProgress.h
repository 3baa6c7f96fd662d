// What a running build shows: the progress panel with its bar, counter,
// next name and small picture, the status line, the pointer and the
// preview. It also lets the window's events run, and it hears when a build
// starts and ends, so the window can refuse other commands meanwhile.
#pragma once

#include <string>

namespace build {

class BuildProgress {
public:
    virtual ~BuildProgress() = default;

    virtual void Running(bool running) = 0;
    virtual void ShowPanel() = 0;
    virtual void HidePanel() = 0;
    virtual void SetProgressMax(int max) = 0;
    virtual void SetProgressValue(int value) = 0;
    virtual void SetCount(const std::string& text) = 0;    // "entry n / count"
    virtual void SetNextName(const std::string& text) = 0; // the entry that comes next
    virtual void ShowPicture(const std::string& path) = 0; // the entry being placed
    virtual void ClearPicture() = 0;
    virtual std::string Status() = 0;
    virtual void SetStatus(const std::string& text) = 0;
    virtual void SetWaitPointer(bool wait) = 0;
    virtual void ClearPreview() = 0;
    // Lets the window's pending events run once.
    virtual void Yield() = 0;
};

} // namespace build
