// The busy (wait) pointer over every window of the program while a long
// command runs inside the window's events; the usual pointer comes back when
// the scope ends, however it ends.
#pragma once

#include <QApplication>

namespace quillex {

class WaitPointer {
public:
    WaitPointer() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitPointer() { QApplication::restoreOverrideCursor(); }
    WaitPointer(const WaitPointer&) = delete;
    WaitPointer& operator=(const WaitPointer&) = delete;
};

} // namespace quillex
