// The one QApplication of a test program, made on first use (offscreen under ctest).
#pragma once

#include <QApplication>

namespace fixtures {

inline QApplication& WidgetApplication() {
    static int argc = 1;
    static char name[] = "test";
    static char* argv[] = {name, nullptr};
    static QApplication application(argc, argv);
    return application;
}

} // namespace fixtures
