// Linked into every fuzz target and replay driver: the program always runs
// inside a Qt application, and drawing text (a metafile's text records, for
// one) needs its font database, so the targets get an offscreen one before
// the first input.
#include <QGuiApplication>

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // Its own arguments, so that Qt takes none of the fuzzer's; never
    // destroyed, as the fuzzer leaves through exit() at any input.
    static int argc = 1;
    static char name[] = "quillex-fuzz";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* application = new QGuiApplication(argc, argv);
    (void)application;
    return 0;
}

// The font library keeps its first look-up's results for the whole process.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
