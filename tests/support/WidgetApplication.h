// The one QApplication of a test program, made on first use (offscreen under ctest).
// It is never destroyed: at exit, after the test library's own statics are
// gone, its destructor would crash a program that sent mouse events.
#pragma once

#include <QApplication>

namespace fixtures {

inline QApplication& WidgetApplication() {
    static int argc = 1;
    static char name[] = "test";
    static char* argv[] = {name, nullptr};
    static QApplication* application = new QApplication(argc, argv);
    return *application;
}

} // namespace fixtures
