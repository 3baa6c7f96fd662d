// build_bench [options] [-o OUT.pdf] FILE...
// Does what a user of the main window does, offscreen and timed: sets the
// options on the option pages' own controls, adds the files through the
// open dialog (one click per folder, as a user adds them) and so through the
// real converter, then starts the build with the save dialog answered.
// Beside it, in the same run: libjpeg-turbo decoding and re-encoding the same
// files at the same quality on one core (the floor) and on every core (the
// all-cores floor), measured by turbo_floor in a process of its own as the
// other references are, img2pdf and ImageMagick's convert.
// A missing or failing reference tool shows "n/a".
//
// Every flag sets the control of the same meaning. The boxes are as the flags
// say: "Add Bookmark" on unless --no-add-bookmark; "Add Page Number" only with
// --page-numbers; "Show Bookmark Pane", "Hide Menu Bar" and "Hide Tool Bars"
// only with their flags. --custom W H chooses the custom page size and types
// W and H in inches, as the page's boxes show them. --groups runs the
// page-group build and keeps its folder; else the document goes to OUT.pdf
// (a temporary file when -o is not given). --capture X Y W H, in logical
// pixels (run under xvfb-run), shows the first file at the screen's origin
// and adds, before the build, the screen's rectangle through the capture
// panel and overlay with real mouse events. --crop X Y W H first crops the first listed
// picture in the crop window (see CropFirstPicture).
//
// --save-list FILE saves the list as a project file after the files are added
// and before the build; --open-list FILE opens one instead of adding files.
// Both go through the main window's own commands and the project window, and
// are timed beside tar packing and unpacking the same work folder.
//
// --effect TOOLTIP (repeatable) opens the colour-effects window on the first
// listed picture before the build, clicks the thumbnails of those tool tips in
// order and saves.
#include "app/HostedControls.h"
#include "app/frmTEST.h"
#include "app/multilang.h"
#include "bench/BenchSupport.h"
#include "bench/ScreenCaptureUser.h"
#include "editing/CropView.h"
#include "editing/frmCropImage.h"
#include "editing/frmMain.h"
#include "platform/registry/settings_store.h"
#include "platform/services/services.h"
#include "platform/ui/avAlphaView.h"
#include "tests/support/FakeServices.h"
#include "tests/support/Fixtures.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QImageReader>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace bench;
using quillex::frmTEST;

constexpr const char* kUsage =
    "usage: build_bench [--quality Q] [--per-page 1|2|4|8] [--stretch] [--page-size NAME] [--custom W H]\n"
    "  [--landscape] [--title T] [--author A] [--subject S] [--keywords K] [--producer P] [--link URL]\n"
    "  [--stamp FILE] [--stamp-pos 0-8] [--stamp-link URL] [--bookmarks 0-3] [--bookmark-text T]\n"
    "  [--page-numbers 0-3] [--page-number-text T] [--page-number-corner 0-3] [--outline-pane]\n"
    "  [--no-add-bookmark] [--hide-menubar] [--hide-toolbar] [--layout N] [--zoom N] [--groups]\n"
    "  [--capture X Y W H] [--crop X Y W H] [--effect TOOLTIP]... [--save-list FILE.QLXP]\n"
    "  [-o OUT.pdf] FILE...\n"
    "  or with --open-list FILE.QLXP in place of the files\n";

// The flags that type a text into a box, and the box.
const std::map<std::string, const char*> kTextBoxes = {
    {"--title", "XPText3"},       {"--author", "XPText5"},        {"--subject", "XPText4"},
    {"--keywords", "XPText6"},    {"--producer", "XPText7"},      {"--link", "XPText11"},
    {"--stamp-link", "XPText12"}, {"--bookmark-text", "XPText1"}, {"--page-number-text", "XPText2"},
};

// The flags that pick one button of a set by its index, and the set.
struct OptionSet {
    const char* set;
    int count;
};
const std::map<std::string, OptionSet> kOptionSets = {
    {"--stamp-pos", {"Option1", 9}},
    {"--bookmarks", {"XPOption3", 4}},
    {"--page-numbers", {"XPOption4", 4}},
    {"--page-number-corner", {"XPOption5", 4}},
};

// The flags that switch a box on or off, and the box with its state.
struct BoxFlag {
    const char* box;
    bool on;
};
const std::map<std::string, BoxFlag> kBoxFlags = {
    {"--outline-pane", {"XPCheck5", true}},
    {"--no-add-bookmark", {"XPCheck1", false}},
    {"--hide-menubar", {"XPCheck3", true}},
    {"--hide-toolbar", {"XPCheck4", true}},
};

struct Flags {
    int quality = 70;
    int perPage = 1;
    bool stretch = false;
    bool landscape = false;
    bool groups = false;
    std::optional<std::string> pageSize;
    std::optional<std::pair<std::string, std::string>> custom;
    std::optional<std::string> stamp;
    std::map<std::string, std::string> texts; // box -> text
    std::map<std::string, int> optionChoices; // option set -> index
    std::map<std::string, bool> boxes;        // box -> on
    std::optional<int> layout, zoom;
    std::optional<std::array<int, 4>> crop; // picture pixels: left, top, width, height
    std::string out;
    std::vector<std::string> files;
    std::optional<QRect> capture;
    std::string saveList, openList;   // project files
    std::vector<std::string> effects; // thumbnail tool tips, clicked in order
};

bool ParseIndex(const char* text, int count, int& index) {
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || value < 0 || value >= count) return false;
    index = int(value);
    return true;
}

// The flags, or nothing after saying what is wrong.
std::optional<Flags> ParseFlags(int argc, char** argv) {
    Flags flags;
    for (const auto& [flag, state] : kBoxFlags) flags.boxes[state.box] = !state.on;
    flags.boxes["XPCheck2"] = false; // "Add Page Number", on with --page-numbers
    auto fail = [](const std::string& why) -> std::optional<Flags> {
        std::fprintf(stderr, "build_bench: %s\n%s", why.c_str(), kUsage);
        return std::nullopt;
    };
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (kBoxFlags.count(arg)) {
            flags.boxes[kBoxFlags.at(arg).box] = kBoxFlags.at(arg).on;
        } else if (arg == "--stretch") {
            flags.stretch = true;
        } else if (arg == "--landscape") {
            flags.landscape = true;
        } else if (arg == "--groups") {
            flags.groups = true;
        } else if (arg.rfind("-", 0) == 0 && !hasValue) {
            return fail(arg + " needs a value");
        } else if (kTextBoxes.count(arg)) {
            flags.texts[kTextBoxes.at(arg)] = argv[++i];
        } else if (kOptionSets.count(arg)) {
            const OptionSet& set = kOptionSets.at(arg);
            if (!ParseIndex(argv[++i], set.count, flags.optionChoices[set.set]))
                return fail(arg + " takes 0 to " + std::to_string(set.count - 1));
            if (arg == "--page-numbers") flags.boxes["XPCheck2"] = true;
        } else if (arg == "--quality") {
            if (!ParseIndex(argv[++i], 101, flags.quality) || flags.quality < 30)
                return fail("--quality takes 30 to 100, as the quality slider does");
        } else if (arg == "--per-page") {
            flags.perPage = std::atoi(argv[++i]);
            if (flags.perPage != 1 && flags.perPage != 2 && flags.perPage != 4 && flags.perPage != 8)
                return fail("--per-page takes 1, 2, 4 or 8");
        } else if (arg == "--page-size") {
            flags.pageSize = argv[++i];
        } else if (arg == "--custom") {
            if (i + 2 >= argc) return fail("--custom needs a width and a height");
            flags.custom = {argv[i + 1], argv[i + 2]};
            i += 2;
        } else if (arg == "--crop") {
            std::array<int, 4> rect{};
            for (int& value : rect)
                if (++i >= argc || !ParseIndex(argv[i], 1 << 30, value))
                    return fail("--crop takes X Y W H, whole picture pixels");
            flags.crop = rect;
        } else if (arg == "--stamp") {
            flags.stamp = fs::absolute(argv[++i]).string();
        } else if (arg == "--layout" || arg == "--zoom") {
            int index = 0;
            if (!ParseIndex(argv[++i], 100, index)) return fail(arg + " takes a list index");
            (arg == "--layout" ? flags.layout : flags.zoom) = index;
        } else if (arg == "--capture") {
            if (i + 4 >= argc || !(flags.capture = bench::ParseCaptureArea(argv + i + 1)))
                return fail("--capture takes X Y W H in logical pixels");
            i += 4;
        } else if (arg == "--save-list" || arg == "--open-list") {
            (arg == "--save-list" ? flags.saveList : flags.openList) = fs::absolute(argv[++i]).string();
        } else if (arg == "--effect") {
            flags.effects.push_back(argv[++i]);
        } else if (arg == "-o") {
            flags.out = fs::absolute(argv[++i]).string();
        } else if (arg.rfind("-", 0) == 0) {
            return fail("unknown flag " + arg);
        } else {
            flags.files.push_back(fs::absolute(arg).string());
        }
    }
    if (flags.files.empty() && !flags.capture && flags.openList.empty()) return fail("no picture files");
    if (!flags.files.empty() && !flags.openList.empty()) return fail("picture files, or --open-list and no files");
    return flags;
}

// The user's hand on the window's controls.
class User {
public:
    User(frmTEST& window, fixtures::FakeFileDialogs& dialogs) : window_(window), dialogs_(dialogs) {}

    void click(const char* set, int index) { window_.controls().get<QAbstractButton>(set, index)->click(); }
    void setBox(const char* box, bool on) {
        auto* check = window_.controls().get<QAbstractButton>(box);
        if (check->isChecked() != on) check->click();
    }
    void type(const char* box, const std::string& text) {
        QWidget* widget = window_.controls().widget(box);
        if (auto* lines = qobject_cast<QPlainTextEdit*>(widget)) lines->setPlainText(QString::fromStdString(text));
        else qobject_cast<QLineEdit*>(widget)->setText(QString::fromStdString(text));
    }
    bool pick(const char* list, int index) {
        auto* combo = window_.controls().get<QComboBox>(list);
        if (index >= combo->count()) return false;
        combo->setCurrentIndex(index);
        return true;
    }
    // The page-size dialog: the entry, then OK.
    bool choosePageSize(const std::string& name) {
        const int index =
            window_.controls().get<QComboBox>("Combo1")->findText(QString::fromStdString(name), Qt::MatchFixedString);
        if (index < 0 || !pick("Combo1", index)) return false;
        window_.a_Click(13);
        return true;
    }
    // Drags the quality slider's handle to `quality`.
    void dragQuality(int quality) {
        auto* slider = window_.controls().get<controls::Slider>("Slider2");
        slider->SetValue(quality);
        int32_t value = quality, max = slider->Max();
        emit slider->Change(value, max);
    }
    // Ticks "Watermark" and picks the stamp in the open dialog it shows.
    void chooseStamp(const std::string& path) {
        dialogs_.choices.push_back({path});
        setBox("Check1", true);
    }
    // The open dialog once per folder, the folder's files chosen together.
    void addFiles(const std::vector<std::string>& files) {
        for (size_t first = 0; first < files.size();) {
            const fs::path folder = fs::path(files[first]).parent_path();
            std::vector<std::string> chosen;
            size_t next = first;
            for (; next < files.size() && fs::path(files[next]).parent_path() == folder; ++next)
                chosen.push_back(files[next]);
            dialogs_.choices.push_back(chosen);
            window_.a_Click(0);
            first = next;
        }
    }
    // "Save image list" or "Open image list" with the dialog answered.
    void projectCommand(int command, const std::string& path) {
        dialogs_.choices.push_back({path});
        window_.a_Click(command);
    }
    void startBuild(const std::string& savedAs) {
        dialogs_.choices.push_back({savedAs});
        window_.a_Click(3);
    }

private:
    frmTEST& window_;
    fixtures::FakeFileDialogs& dialogs_;
};

// --crop: the user selects the first listed picture, opens the crop window,
// sets the zoom to 100 % with the slider, drags the selection from (X, Y) to
// (X + W, Y + H) with the left button, presses Crop, then Save. Mouse events
// go to the widgets as the window system delivers them.
void Mouse(QWidget* widget, QEvent::Type type, QPoint at, Qt::MouseButtons held) {
    QMouseEvent event(type, at, widget->mapToGlobal(at), Qt::LeftButton, held, {});
    QApplication::sendEvent(widget, &event);
}

void Press(QWidget* button) {
    const QPoint centre = button->rect().center();
    Mouse(button, QEvent::MouseButtonPress, centre, Qt::LeftButton);
    Mouse(button, QEvent::MouseButtonRelease, centre, {});
}

void CropInWindow(const std::array<int, 4>& rect) {
    auto* window = qobject_cast<frmCropImage*>(QApplication::activeModalWidget());
    if (!window) return;
    while (window->fitting()) QApplication::processEvents(QEventLoop::AllEvents, 20);
    auto* slider = window->findChild<controls::Slider*>("Slider1");
    slider->SetValue(100);
    int32_t value = 100, max = slider->Max();
    emit slider->Change(value, max);
    const QPoint from(rect[0], rect[1]);
    const QPoint to(rect[0] + rect[2], rect[1] + rect[3]);
    Mouse(window->view(), QEvent::MouseButtonPress, from, Qt::LeftButton);
    Mouse(window->view(), QEvent::MouseMove, (from + to) / 2, Qt::LeftButton);
    Mouse(window->view(), QEvent::MouseMove, to, Qt::LeftButton);
    Mouse(window->view(), QEvent::MouseButtonRelease, to, {});
    Press(window->findChild<QWidget*>("cmdCrop"));
    Press(window->findChild<QWidget*>("Command5"));
    if (window->isVisible()) window->reject(); // a failed save leaves it open
}

// The first listed picture selected with a click on its row; false when the list is empty.
bool SelectFirstPicture(frmTEST& window) {
    auto* list = window.controls().get<QTreeWidget>("lv");
    if (list->topLevelItemCount() == 0) return false;
    const QPoint row = list->visualItemRect(list->topLevelItem(0)).center();
    Mouse(list->viewport(), QEvent::MouseButtonPress, row, Qt::LeftButton);
    Mouse(list->viewport(), QEvent::MouseButtonRelease, row, {});
    return true;
}

// The first picture's work copy once cropped; nothing when there was none to crop.
std::optional<std::string> CropFirstPicture(frmTEST& window, const std::array<int, 4>& rect) {
    if (!SelectFirstPicture(window)) return std::nullopt;
    QTimer::singleShot(0, [rect] { CropInWindow(rect); });
    window.a_Click(21);
    return window.List1().selectedCopy();
}

// The colour-effects window on the first listed picture: the row clicked, the
// window opened from the main window, the thumbnails of `toolTips` clicked in
// order, then Save Image. False after saying what could not be done.
bool RunEffects(frmTEST& window, const std::vector<std::string>& toolTips) {
    // The thumbnails' tool tips come from the language file, as in the program.
    LoadLanguageFile(std::string(QUILLEX_BIN_DIR) + "/Lang/English.lng");
    window.a_Click(12); // the image list in view
    if (!SelectFirstPicture(window)) return false;
    std::string missing = "the window did not open";
    QTimer::singleShot(0, [&] {
        auto* effects = qobject_cast<quillex::frmMain*>(QApplication::activeModalWidget());
        if (!effects) return;
        const QList<avAlphaView*> thumbnails = effects->findChildren<avAlphaView*>();
        missing.clear();
        for (const std::string& tip : toolTips) {
            auto found = std::find_if(thumbnails.begin(), thumbnails.end(), [&](avAlphaView* box) {
                return box->property("MousePointer").toInt() == 99 && box->toolTip().toStdString() == tip;
            });
            if (found == thumbnails.end()) {
                missing = "no thumbnail has the tool tip \"" + tip + "\"";
                break;
            }
            emit(*found)->Clicked();
        }
        if (missing.empty()) effects->cmdSave_Click();
        else effects->korbutton7_Click();
    });
    window.a_Click(22);
    if (!missing.empty()) std::fprintf(stderr, "build_bench: --effect: %s\n", missing.c_str());
    return missing.empty();
}

// Sets every option the flags give; false after saying which one could not be set.
bool SetOptions(User& user, const Flags& flags) {
    user.dragQuality(flags.quality);
    user.click("XPOption7", flags.groups ? 1 : 0);
    user.click("XPOption2", flags.perPage == 1 ? 0 : flags.perPage == 2 ? 1 : flags.perPage == 4 ? 2 : 3);
    user.click("XPOption1", flags.stretch ? 1 : 0);
    user.click("XPOption6", flags.landscape ? 1 : 0);
    if (flags.pageSize && !user.choosePageSize(*flags.pageSize)) {
        std::fprintf(stderr, "build_bench: the page-size list has no entry \"%s\"\n", flags.pageSize->c_str());
        return false;
    }
    if (flags.custom) {
        user.choosePageSize("Custom");
        user.type("XPText9", flags.custom->first);
        user.type("XPText10", flags.custom->second);
    }
    for (const auto& [box, text] : flags.texts) user.type(box.c_str(), text);
    // The stamp before its position, as ticking "Watermark" puts the position back to the
    // first; the kinds before their boxes, as a box switched off disables its kinds.
    if (flags.stamp) user.chooseStamp(*flags.stamp);
    for (const auto& [set, index] : flags.optionChoices) user.click(set.c_str(), index);
    for (const auto& [box, on] : flags.boxes) user.setBox(box.c_str(), on);
    if ((flags.layout && !user.pick("Combo3", *flags.layout)) || (flags.zoom && !user.pick("Combo2", *flags.zoom))) {
        std::fprintf(stderr, "build_bench: --layout or --zoom is past the end of its list\n");
        return false;
    }
    return true;
}

// Seconds a reference tool took, or nothing when it is missing or failed.
std::optional<double> TimeTool(const char* tool, const std::string& command, std::string* error = nullptr) {
    if (!fixtures::RunCommand(std::string("command -v ") + tool + " >/dev/null 2>&1")) return std::nullopt;
    const auto start = Clock::now();
    const fixtures::CommandResult result = fixtures::RunTool(command);
    const double seconds = Seconds(start);
    if (result.exitCode == 0) return seconds;
    if (error) *error = result.err;
    else std::fprintf(stderr, "%s failed: %s\n", tool, result.err.substr(0, 300).c_str());
    return std::nullopt;
}

// ImageMagick making the PDF. Where its security policy bars the PDF writer
// (Debian's does) it makes the same pages as JPEG files at the same
// quality instead: the decoding and re-encoding its PDF writer would do.
std::optional<double> TimeImageMagick(const std::string& files, int quality, const fs::path& folder) {
    const std::string convert = "convert -quality " + std::to_string(quality) + files + " ";
    std::string error;
    std::optional<double> seconds =
        TimeTool("convert", convert + fixtures::Quote((folder / "magick.pdf").string()), &error);
    if (!seconds && error.find("security policy") != std::string::npos) {
        std::printf("ImageMagick may not write PDF here (security policy): timing JPEG pages instead\n");
        seconds = TimeTool("convert", convert + fixtures::Quote((folder / "magick-%04d.jpg").string()));
    } else if (!seconds && !error.empty()) {
        std::fprintf(stderr, "convert failed: %s\n", error.substr(0, 300).c_str());
    }
    return seconds;
}

std::string SecondsText(const std::optional<double>& seconds) {
    char text[32] = "n/a";
    if (seconds) std::snprintf(text, sizeof text, "%.2f s", *seconds);
    return text;
}

std::string Ratio(double own, const std::optional<double>& reference) {
    char text[32] = "n/a";
    if (reference && *reference > 0) std::snprintf(text, sizeof text, "%.2fx", own / *reference);
    return text;
}

std::string Files(const std::vector<std::string>& files) {
    std::string words;
    for (const std::string& file : files) words += " " + fixtures::Quote(file);
    return words;
}

// The two floors as turbo_floor measures them in a process of its own: the
// one-core and the all-cores seconds, nothing when it failed.
struct Floors {
    std::optional<double> oneCore, allCores;
};
Floors MeasureFloors(const std::vector<std::string>& files, int quality) {
    const fixtures::CommandResult result =
        fixtures::RunTool(fixtures::Quote(TURBO_FLOOR) + " " + std::to_string(quality) + Files(files));
    Floors floors;
    double oneCore = 0, allCores = 0;
    unsigned threads = 0;
    if (result.exitCode == 0 &&
        std::sscanf(result.out.c_str(), "floor %lf all-cores floor %u %lf", &oneCore, &threads, &allCores) == 3)
        floors = {oneCore, allCores};
    return floors;
}

// The folder the page-group build made under the projects folder.
std::string GroupFolder(const fs::path& documents) {
    const fs::path projects = documents / "Velmarind Brevant" / "Projects";
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(projects, error))
        if (entry.is_directory() && entry.path().filename() != "Temp") return entry.path().string();
    return {};
}

struct WindowRun {
    double addSeconds = 0;
    double listSeconds = 0; // saving or opening the project file
    std::optional<double> tarSeconds;
    std::uintmax_t largestCopy = 0;
    long listGrowthKilobytes = 0; // the most the project command held above what was held before it
    double effectSeconds = 0;
    double buildSeconds = 0;
    long peakMegabytes = 0;
};

// tar doing what the project command did to the work folder: packing it, or
// unpacking its packed copy into a fresh folder.
std::optional<double> TimeTar(const fs::path& work, bool pack, const fs::path& scratch) {
    const std::string archive = fixtures::Quote((scratch / "work.tar").string());
    if (pack) return TimeTool("tar", "tar -cf " + archive + " -C " + fixtures::Quote(work.string()) + " .");
    const fs::path into = scratch / "untarred";
    fs::create_directories(into);
    if (!fixtures::RunCommand("tar -cf " + archive + " -C " + fixtures::Quote(work.string()) + " .")) return {};
    return TimeTool("tar", "tar -xf " + archive + " -C " + fixtures::Quote(into.string()));
}

std::uintmax_t LargestFile(const fs::path& folder) {
    std::uintmax_t largest = 0;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error))
        if (entry.is_regular_file(error)) largest = std::max(largest, entry.file_size(error));
    return largest;
}

// The user's session in the main window, or nothing when it could not start.
std::optional<WindowRun> RunWindow(const Flags& flags, fixtures::FakeServices& services, const fs::path& home,
                                   const std::string& out) {
    platform::SettingsStore store(home / "settings");
    frmTEST window(store, QUILLEX_BIN_DIR);
    if (!window.load()) {
        std::fprintf(stderr, "build_bench: %s\n", window.loadProblem().toStdString().c_str());
        return std::nullopt;
    }
    window.show();
    User user(window, services.fileDialogs);
    if (!SetOptions(user, flags)) return std::nullopt;

    WindowRun run;
    auto start = Clock::now();
    user.addFiles(flags.files);
    run.addSeconds = Seconds(start);
    if (flags.crop) {
        const std::optional<std::string> copy = CropFirstPicture(window, *flags.crop);
        const QSize size = copy ? QImageReader(QString::fromStdString(*copy)).size() : QSize();
        std::printf("cropped: %s is now %d x %d\n", copy ? fs::path(*copy).filename().c_str() : "nothing", size.width(),
                    size.height());
    }
    if (!flags.effects.empty()) {
        start = Clock::now();
        if (!RunEffects(window, flags.effects)) return std::nullopt;
        run.effectSeconds = Seconds(start);
    }
    const std::string backdrop = flags.files.empty() ? std::string() : flags.files.front();
    if (flags.capture && !bench::CaptureOnScreen(window, *flags.capture, backdrop)) return std::nullopt;
    if (!flags.saveList.empty() || !flags.openList.empty()) {
        const bool save = !flags.saveList.empty();
        bench::ResetPeakMemory();
        const long before = bench::StatusKilobytes("VmRSS");
        start = Clock::now();
        user.projectCommand(save ? 36 : 37, save ? flags.saveList : flags.openList);
        run.listSeconds = Seconds(start);
        run.listGrowthKilobytes = bench::StatusKilobytes("VmHWM") - before;
        const fs::path work = window.List1().workFolder();
        run.largestCopy = LargestFile(work);
        fs::create_directories(home / "tar");
        run.tarSeconds = TimeTar(work, save, home / "tar");
        fs::remove_all(home / "tar");
    }
    start = Clock::now();
    user.startBuild(out);
    run.buildSeconds = Seconds(start);
    run.peakMegabytes = PeakMemoryMegabytes();
    const size_t wanted = flags.files.size() + (flags.capture ? 1 : 0);
    if (flags.openList.empty() && window.List1().entries().size() != wanted)
        std::fprintf(stderr, "build_bench: %zu of %zu files were added\n", window.List1().entries().size(), wanted);
    for (const fixtures::ShownMessage& shown : services.messageBoxes.shown)
        if (shown.style & platform::MB_ICONSTOP) std::fprintf(stderr, "message: %s\n", shown.prompt.c_str());
    return run;
}

} // namespace

int main(int argc, char** argv) {
    const std::optional<Flags> parsed = ParseFlags(argc, argv);
    if (!parsed) return 2;
    const Flags& flags = *parsed;
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM") && !flags.capture) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);

    // A home of its own: settings, documents and the work folder under it.
    std::string homeName = (fs::temp_directory_path() / "build_bench.XXXXXX").string();
    if (!mkdtemp(homeName.data())) return 1;
    const fs::path home = homeName;
    const fs::path documents = home / "Documents";
    fs::create_directories(documents);
    fixtures::FakeServices services;
    services.environment.documents = documents.string();
    services.clock.now = std::chrono::system_clock::now();
    const std::string out = flags.out.empty() ? (home / "build_bench.pdf").string() : flags.out;

    // Every file read once before anything is timed: whoever reads first
    // would otherwise pay for the disk alone.
    for (const std::string& file : flags.files) ReadAll(file);
    const std::optional<WindowRun> run = RunWindow(flags, services, home, out);
    if (!run) {
        fs::remove_all(home);
        return 1;
    }
    const std::string groupFolder = flags.groups ? GroupFolder(documents) : std::string();
    const bool written = flags.groups ? !groupFolder.empty() : fs::exists(out);

    // An opened list has no picture files to give the references.
    const bool pictures = !flags.files.empty();
    const Floors floors = pictures ? MeasureFloors(flags.files, flags.quality) : Floors();
    const std::optional<double>&floor = floors.oneCore, &allCoresFloor = floors.allCores;
    const fs::path references = home / "references";
    fs::create_directories(references);
    const std::optional<double> img2pdf =
        pictures ? TimeTool("img2pdf", "img2pdf" + Files(flags.files) + " -o " +
                                           fixtures::Quote((references / "img2pdf.pdf").string()))
                 : std::nullopt;
    const std::optional<double> imageMagick =
        pictures ? TimeImageMagick(Files(flags.files), flags.quality, references) : std::nullopt;

    const double own = run->addSeconds + run->buildSeconds;
    std::printf("%zu files at quality %d, all timed in this run\n", flags.files.size(), flags.quality);
    std::printf("  adding (converter)       %8.2f s\n", run->addSeconds);
    if (!flags.saveList.empty() || !flags.openList.empty()) {
        const bool save = !flags.saveList.empty();
        // The project window starts its job from a 200 ms timer; the job is what compares with tar.
        const double job = std::max(run->listSeconds - 0.2, 0.0);
        std::printf("  %s the list         %8.2f s, %.3f s of it the job after the window's 200 ms start\n",
                    save ? "saving " : "opening", run->listSeconds, job);
        std::printf("  tar %-9s            %10s, job vs tar %s (goal 1.5x)\n", save ? "packing" : "unpacking",
                    SecondsText(run->tarSeconds).c_str(), Ratio(job, run->tarSeconds).c_str());
        std::printf("  memory the command added %8.2f MB, largest work copy %.2f MB (goal under 2x)\n",
                    double(run->listGrowthKilobytes) / 1024.0, double(run->largestCopy) / (1024.0 * 1024.0));
    }
    if (!flags.effects.empty()) std::printf("  colour effects, saved    %8.2f s\n", run->effectSeconds);
    std::printf("  building                 %8.2f s\n", run->buildSeconds);
    std::printf("  quillex in all           %8.2f s\n", own);
    std::printf("  floor (libjpeg-turbo)    %10s\n", SecondsText(floor).c_str());
    std::printf("  all-cores floor (%2u)     %10s\n", std::max(1u, std::thread::hardware_concurrency()),
                SecondsText(allCoresFloor).c_str());
    std::printf("  img2pdf                  %10s\n", SecondsText(img2pdf).c_str());
    std::printf("  ImageMagick convert      %10s\n", SecondsText(imageMagick).c_str());
    if (flags.groups) {
        // Only the page groups' folder stays.
        std::printf("page groups: %s\n", written ? groupFolder.c_str() : "not written");
        fs::remove_all(references);
        fs::remove_all(home / "settings");
        fs::remove_all(documents / "Velmarind Brevant" / "Projects" / "Temp");
    } else {
        std::printf("document: %s\n", !written            ? "not written"
                                      : flags.out.empty() ? "written (temporary)"
                                                          : out.c_str());
        fs::remove_all(home);
    }
    std::printf("vs ImageMagick: %s, vs img2pdf: %s, vs floor: %s, vs all-cores floor: %s, peak %ld MB\n",
                Ratio(own, imageMagick).c_str(), Ratio(own, img2pdf).c_str(), Ratio(own, floor).c_str(),
                Ratio(own, allCoresFloor).c_str(), run->peakMegabytes);
    return written ? 0 : 1;
}
