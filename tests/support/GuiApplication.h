// The one QGuiApplication of a test program that needs the desktop's
// clipboard or fonts but no widgets, made on first use (offscreen under
// ctest). Like the widget application it is never destroyed.
#pragma once

#include <QGuiApplication>

namespace fixtures {

inline QGuiApplication& GuiApplication() {
    static int argc = 1;
    static char name[] = "test";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* application = new QGuiApplication(argc, argv);
    return *application;
}

} // namespace fixtures
