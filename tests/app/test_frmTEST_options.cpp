/*
 * Tests that the window's option controls and the settings store stay in step. Each option control
 * writes its named value when it changes, paired controls mirror each other, New PDF reads stored
 * values back and skips bad ones, and the controls on every panel lie clear of each other.
 * dragQuality plays a slider drag, quantisationTables pulls the first quantisation segment out of
 * a JPEG work copy to compare encoder quality, and PlacementFaults walks a widget tree reporting
 * overlaps and clipping. Every test calls load() before touching controls.
 */
#include <functional>
#include <vector>

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTreeWidget>

#include "WindowFixture.h"
#include "app/HostedControls.h"
#include "tests/support/Fixtures.h"

namespace quillex::testing {
namespace {

using Options = MainWindowTest;

// The user drags the quality slider's handle to `value`.
void dragQuality(Options& t, int value) {
    auto* slider = t.get<Slider>("Slider2");
    // The handle is moved first, then Change is emitted with the new value and the slider's
    // maximum, as a drag would.
    slider->SetValue(value);
    int32_t moved = value, max = slider->Max();
    emit slider->Change(moved, max);
}

TEST_F(Options, EveryOptionControlWritesItsValueWhenItChanges) {
    load();
    struct Case {
        const char* what;
        std::function<void(Options&)> change;
        const char* value;
        const char* stored;
    };
    // These helpers capture the control names by value and return actions to run later on the
    // fixture.
    auto click = [](const char* set, int index) {
        return [=](Options& t) { t.get<QRadioButton>(set, index)->click(); };
    };
    auto type = [](const char* box, const char* text) {
        return [=](Options& t) { t.get<QLineEdit>(box)->setText(text); };
    };
    auto toggle = [](const char* box) { return [=](Options& t) { t.get<QCheckBox>(box)->click(); }; };
    auto pick = [](const char* list, int index) {
        return [=](Options& t) { t.get<QComboBox>(list)->setCurrentIndex(index); };
    };
    // The cases run in order on one window and one store. Custom sizes are typed in inches and
    // stored in points at 72 per inch: 11 gives 792 and 8.5 gives 612.
    const Case cases[] = {
        {"output type", click("XPOption7", 1), "Outputtype", "1"},
        {"page size OK",
         [](Options& t) {
             t.get<QComboBox>("Combo1")->setCurrentIndex(5);
             // Picking index 5 in Combo1 and then clicking button "a" 13 must leave PageSize at 5.
             t.window->a_Click(13);
         },
         "PageSize", "5"},
        {"quality", [](Options& t) { dragQuality(t, 85); }, "Quality", "85"},
        {"image position", click("XPOption1", 1), "ImagePosition", "1"},
        {"images a page", click("XPOption2", 3), "ImagesCountPerPage", "3"},
        {"bookmark kind", click("XPOption3", 2), "BookmakerStyle", "2"},
        {"bookmark text", type("XPText1", "Holiday"), "BookmakerText", "Holiday"},
        {"page number kind", click("XPOption4", 3), "PageNumberStyle", "3"},
        {"page number text", type("XPText2", "Page"), "PageNumberText", "Page"},
        {"page number corner", click("XPOption5", 0), "PageNumberPosition", "0"},
        // The boxes last: switched off, they disable the kinds above.
        {"bookmark box", toggle("XPCheck1"), "Bookmark", "0"},
        {"page number box", toggle("XPCheck2"), "PageNumber", "0"},
        {"subject", type("XPText4", "Trip"), "Subject", "Trip"},
        {"author", type("XPText5", "Ann"), "Author", "Ann"},
        {"keywords", [](Options& t) { t.get<QPlainTextEdit>("XPText6")->setPlainText("sea\nsun"); }, "Keywords",
         "sea\nsun"},
        {"producer", type("XPText7", "Me"), "Producer", "Me"},
        {"creator", type("XPText8", "Velmarind Quillex 2"), "Creator", "Velmarind Quillex 2"},
        {"custom height", type("XPText10", "11"), "CustomHD", "792"},
        {"custom width", type("XPText9", "8.5"), "CustomWD", "612"},
        {"hide menu", toggle("XPCheck3"), "HideMenu", "1"},
        {"hide tool bars", toggle("XPCheck4"), "HideToolBar", "1"},
        {"bookmark pane", toggle("XPCheck5"), "HideWindowsControls", "0"},
        {"page layout", pick("Combo3", 2), "LayoutMode", "2"},
        {"zoom", pick("Combo2", 14), "ZoomType", "14"},
        {"link", type("XPText11", "https://a.example"), "HyperLink", "https://a.example"},
        {"stamp link", type("XPText12", "https://b.example"), "WaterMarkHyperLink", "https://b.example"},
        {"orientation", click("XPOption6", 1), "Orientation", "1"},
    };
    // One case per stored option name, so a name added to kOptionValueNames without a case fails
    // here.
    ASSERT_EQ(std::size(cases), kOptionValueNames.size());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.change(*this);
        EXPECT_EQ(env.option(c.value), c.stored);
    }
}

TEST_F(Options, TwinsFollowTheirControls) {
    load();
    // Title: both boxes show the one title.
    EXPECT_EQ(get<QLineEdit>("Text5")->text(), "My PDF");
    EXPECT_EQ(get<QLineEdit>("XPText3")->text(), "My PDF");
    get<QLineEdit>("Text5")->setText("Album");
    EXPECT_EQ(get<QLineEdit>("XPText3")->text(), "Album");
    get<QLineEdit>("XPText3")->setText("Book");
    EXPECT_EQ(get<QLineEdit>("Text5")->text(), "Book");

    // A link typed on the main-settings page reaches the General page and the store.
    get<QLineEdit>("Text6")->setText("mailto:x@example.org");
    EXPECT_EQ(get<QLineEdit>("XPText11")->text(), "mailto:x@example.org");
    EXPECT_EQ(env.option("HyperLink"), "mailto:x@example.org");

    // The output type twins: the main page chooses the General item; not the other way round.
    get<QRadioButton>("XPOption71")->click();
    EXPECT_TRUE(get<QRadioButton>("XPOption7", 1)->isChecked());
    EXPECT_EQ(env.option("Outputtype"), "1");
    get<QRadioButton>("XPOption7", 0)->click();
    EXPECT_TRUE(get<QRadioButton>("XPOption71")->isChecked());

    // Unchecking a box disables the frame of its kinds.
    get<QCheckBox>("XPCheck1")->click();
    EXPECT_FALSE(widget("XPFrame6")->isEnabled());
    get<QCheckBox>("XPCheck2")->click();
    EXPECT_FALSE(widget("XPFrame7")->isEnabled());
}

TEST_F(Options, QualityBelowThirtyIsPutBackToThirty) {
    load();
    // A drag to 12 is raised to 30, and the slider, Text4 and the stored Quality all show 30.
    dragQuality(*this, 12);
    EXPECT_EQ(get<Slider>("Slider2")->Value(), 30);
    EXPECT_EQ(get<QLineEdit>("Text4")->text(), "30");
    EXPECT_EQ(env.option("Quality"), "30");
}

// The first quantisation table segment of a JPEG file.
std::string quantisationTables(const std::string& path) {
    const std::vector<unsigned char> read = fixtures::ReadFile(path);
    const std::string bytes(read.begin(), read.end());
    // Takes the first FF DB pair in the file. The function returns empty when there is no such
    // pair or too few bytes to read its length.
    const size_t at = bytes.find("\xFF\xDB");
    if (at == std::string::npos || at + 4 > bytes.size()) return {};
    // The length is big-endian and counts its own two bytes but not the marker. Bytes 00 43 give
    // 67, so 69 bytes are returned; substr stops early at the end of the file.
    const size_t length = size_t(uint8_t(bytes[at + 2])) << 8 | uint8_t(bytes[at + 3]);
    return bytes.substr(at, 2 + length);
}

TEST_F(Options, TheQualitySliderSetsTheQuantisationOfTheNextWorkCopy) {
    load();
    fixtures::TempDir sources;
    auto addAtQuality = [&](int quality, const std::string& name) {
        dragQuality(*this, quality);
        const std::string file = sources.file(name);
        // ImageMagick's convert writes a 64x48 gradient PNG. The fake file dialog hands it to
        // button "a" 0, and the work copy in List1's folder is read as a JPEG under the same name.
        EXPECT_TRUE(fixtures::RunCommand("convert -size 64x48 gradient:teal-orange " + fixtures::Quote(file)));
        env.services.fileDialogs.choices.push_back({file});
        window->a_Click(0);
        return quantisationTables(window->List1().listFolder() + "/" + name);
    };
    const std::string low = addAtQuality(30, "low.png");
    const std::string high = addAtQuality(100, "high.png");
    // 12 is raised to 30, so this copy's tables must match the first one.
    const std::string lowAgain = addAtQuality(12, "again.png"); // put back to 30
    // Offset 5 skips the marker, the two length bytes and the one precision-and-id byte, leaving
    // the 64 table steps.
    ASSERT_FALSE(low.empty());
    EXPECT_NE(low, high);
    EXPECT_EQ(low, lowAgain);
    // At 100 every step of the table is 1.
    EXPECT_EQ(high.substr(5, 64), std::string(64, '\x01'));
}

TEST_F(Options, CustomSizeBoxesShowInchesStorePointsAndDoNotChaseEachOther) {
    load();
    auto* width = get<QLineEdit>("XPText9");
    width->setText("8");
    // 8 inches give 576 points.
    EXPECT_EQ(env.option("CustomWD"), "576");
    // The incomplete numbers "8." and "." stay as typed and leave the stored 576 alone.
    width->setText("8.");
    EXPECT_EQ(width->text(), "8.");
    EXPECT_EQ(env.option("CustomWD"), "576");
    width->setText(".");
    EXPECT_EQ(width->text(), ".");
    EXPECT_EQ(env.option("CustomWD"), "576");
    // 1.38888888888889 × 72 is just over 100, which is stored as 100. The box keeps the text as
    // typed rather than being rewritten from the stored value.
    get<QLineEdit>("XPText10")->setText("1.38888888888889");
    EXPECT_EQ(get<QLineEdit>("XPText10")->text(), "1.38888888888889");
    EXPECT_EQ(env.option("CustomHD"), "100");
}

TEST_F(Options, CustomSizeKeyFilterDiscardsLettersBlanksAndMinus) {
    load();
    auto* width = get<QLineEdit>("XPText9");
    for (QChar typed : QString("8a -./5")) {
        // The key code is 0, so the filter goes only by each event's text.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(typed));
        QApplication::sendEvent(width, &press);
    }
    // Letters, blanks and minus are dropped; digits, the full stop and "/" stay.
    EXPECT_EQ(width->text(), "8./5");
    // A comma is a decimal separator as a full stop is.
    width->clear();
    for (QChar typed : QString("8,5")) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(typed));
        QApplication::sendEvent(width, &press);
    }
    EXPECT_EQ(width->text(), "8,5");
    // With the comma, 8,5 is read as 8.5, which is 612 points.
    EXPECT_EQ(env.option("CustomWD"), "612");
}

TEST_F(Options, NewPdfReadsAllTwentySevenValuesBack) {
    const std::pair<const char*, const char*> stored[] = {
        {"Outputtype", "1"},
        {"PageSize", "18"},
        {"Quality", "45"},
        {"ImagePosition", "1"},
        {"ImagesCountPerPage", "2"},
        {"Bookmark", "0"},
        {"BookmakerStyle", "3"},
        {"BookmakerText", "Trip"},
        {"PageNumber", "0"},
        {"PageNumberStyle", "2"},
        {"PageNumberText", "p."},
        {"PageNumberPosition", "1"},
        {"Subject", "Sea"},
        {"Author", "Ann"},
        {"Keywords", "a\nb"},
        {"Producer", "Me"},
        {"Creator", "C"},
        {"CustomHD", "792"},
        {"CustomWD", "612"},
        {"HideMenu", "1"},
        {"HideToolBar", "1"},
        {"HideWindowsControls", "0"},
        {"LayoutMode", "3"},
        {"ZoomType", "9"},
        {"HyperLink", "https://l.example"},
        {"WaterMarkHyperLink", "https://w.example"},
        {"Orientation", "1"},
    };
    ASSERT_EQ(std::size(stored), kOptionValueNames.size());
    // All 27 values are stored before load, which ignores them; only New PDF (button "a" 11)
    // applies them.
    for (auto [name, value] : stored) env.storeOption(name, value);
    load();

    window->a_Click(11);

    EXPECT_TRUE(widget("Picture7")->isVisible());
    EXPECT_TRUE(get<QRadioButton>("XPOption7", 1)->isChecked());
    EXPECT_TRUE(get<QRadioButton>("XPOption71")->isChecked());
    EXPECT_EQ(get<QComboBox>("Combo1")->currentIndex(), 18);
    EXPECT_EQ(get<Slider>("Slider2")->Value(), 45);
    EXPECT_EQ(get<QLineEdit>("Text4")->text(), "45");
    EXPECT_TRUE(get<QRadioButton>("XPOption1", 1)->isChecked());
    EXPECT_TRUE(get<QRadioButton>("XPOption2", 2)->isChecked());
    EXPECT_FALSE(get<QCheckBox>("XPCheck1")->isChecked());
    // Bookmark 0 unchecks XPCheck1 and disables its frame; PageNumber 0 does the same for XPCheck2
    // and XPFrame7.
    EXPECT_FALSE(widget("XPFrame6")->isEnabled());
    EXPECT_TRUE(get<QRadioButton>("XPOption3", 3)->isChecked());
    EXPECT_EQ(get<QLineEdit>("XPText1")->text(), "Trip");
    EXPECT_FALSE(get<QCheckBox>("XPCheck2")->isChecked());
    EXPECT_FALSE(widget("XPFrame7")->isEnabled());
    EXPECT_TRUE(get<QRadioButton>("XPOption4", 2)->isChecked());
    EXPECT_EQ(get<QLineEdit>("XPText2")->text(), "p.");
    EXPECT_TRUE(get<QRadioButton>("XPOption5", 1)->isChecked());
    EXPECT_EQ(get<QLineEdit>("XPText4")->text(), "Sea");
    EXPECT_EQ(get<QLineEdit>("XPText5")->text(), "Ann");
    EXPECT_EQ(get<QPlainTextEdit>("XPText6")->toPlainText(), "a\nb");
    EXPECT_EQ(get<QLineEdit>("XPText7")->text(), "Me");
    EXPECT_EQ(get<QLineEdit>("XPText8")->text(), "C");
    // Stored points come back as inches: 792 / 72 = 11 and 612 / 72 = 8.5.
    EXPECT_EQ(get<QLineEdit>("XPText10")->text(), "11");
    EXPECT_EQ(get<QLineEdit>("XPText9")->text(), "8.5");
    EXPECT_TRUE(get<QCheckBox>("XPCheck3")->isChecked());
    EXPECT_TRUE(get<QCheckBox>("XPCheck4")->isChecked());
    EXPECT_FALSE(get<QCheckBox>("XPCheck5")->isChecked());
    EXPECT_EQ(get<QComboBox>("Combo3")->currentIndex(), 3);
    EXPECT_EQ(get<QComboBox>("Combo2")->currentIndex(), 9);
    EXPECT_EQ(get<QLineEdit>("XPText11")->text(), "https://l.example");
    EXPECT_EQ(get<QLineEdit>("Text6")->text(), "https://l.example");
    EXPECT_EQ(get<QLineEdit>("XPText12")->text(), "https://w.example");
    EXPECT_TRUE(get<QRadioButton>("XPOption6", 1)->isChecked());

    // What New PDF applied it wrote back unchanged.
    for (auto [name, value] : stored) EXPECT_EQ(env.option(name), value) << name;
}

TEST_F(Options, NewPdfSkipsEmptyAndMalformedValues) {
    // Each bad value must leave its control as load left it. The empty text keeps "My Photo", and
    // an out-of-range Outputtype keeps item 0. "high" keeps the slider at 70. ZoomType 15 is past
    // Combo2's last index of 14, so nothing is selected. "wide" leaves XPText9 empty. Bookmark 2
    // leaves the box checked.
    env.storeOption("BookmakerText", "");
    env.storeOption("Outputtype", "7");
    env.storeOption("Quality", "high");
    env.storeOption("ZoomType", "15");
    env.storeOption("CustomWD", "wide");
    env.storeOption("Bookmark", "2");
    load();
    window->a_Click(11);
    EXPECT_EQ(get<QLineEdit>("XPText1")->text(), "My Photo");
    EXPECT_TRUE(get<QRadioButton>("XPOption7", 0)->isChecked());
    EXPECT_EQ(get<Slider>("Slider2")->Value(), 70);
    EXPECT_EQ(get<QComboBox>("Combo2")->currentIndex(), -1);
    EXPECT_EQ(get<QLineEdit>("XPText9")->text(), "");
    EXPECT_TRUE(get<QCheckBox>("XPCheck1")->isChecked());
}

// On the Watermark page every control of the stamp panel can be seen and
// clicked whole: none lies over another.
TEST_F(Options, TheStampPanelsControlsLieClearOfEachOther) {
    load();
    // Button 2 then button 17 open the Watermark page with the stamp panel Picture1.
    window->a_Click(2);
    window->a_Click(17);
    QWidget* panel = widget("Picture1");
    std::vector<QWidget*> shown;
    // Only the panel's direct children that would show with it are compared, pair by pair.
    for (QWidget* child : panel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (child->isVisibleTo(panel)) shown.push_back(child);
    EXPECT_GE(shown.size(), 13u); // the box, nine positions, the preview and its label, Load, OK
    for (size_t a = 0; a < shown.size(); ++a)
        for (size_t b = a + 1; b < shown.size(); ++b)
            EXPECT_FALSE(shown[a]->geometry().intersects(shown[b]->geometry()))
                << shown[a]->objectName().toStdString() << " and " << shown[b]->objectName().toStdString();
}

// Every panel and page of the window as the user reaches it: the controls
// the layout placed lie clear of each other and inside their container. One
// control wholly inside another is meant: a picture laid under others as
// their background, or a screen raised over the controls below it.
QStringList PlacementFaults(QWidget& root) {
    QStringList faults;
    // Controls without a name, and the ones Qt adds under "qt_" names, are not placed by the
    // layout and are skipped.
    auto placed = [](QWidget* w) { return !w->objectName().isEmpty() && !w->objectName().startsWith("qt_"); };
    // The window's own surface is left out: its tool bar draws each caption
    // against its button and the flip buttons as a cross, as designed.
    std::vector<QWidget*> containers;
    // Every placed descendant that would show is checked as a container, but only against its own
    // direct, non-window children.
    for (QWidget* w : root.findChildren<QWidget*>())
        if (placed(w) && w->isVisibleTo(&root)) containers.push_back(w);
    for (QWidget* container : containers) {
        std::vector<QWidget*> shown;
        for (QWidget* child : container->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (placed(child) && child->isVisibleTo(container) && !child->isWindow()) shown.push_back(child);
        const QString in = container->objectName();
        for (QWidget* child : shown)
            if (!container->rect().contains(child->geometry())) faults << child->objectName() + " cut off by " + in;
        for (size_t a = 0; a < shown.size(); ++a)
            for (size_t b = a + 1; b < shown.size(); ++b) {
                const QRect first = shown[a]->geometry(), second = shown[b]->geometry();
                // Overlaps where one rectangle wholly holds the other are allowed, as the opening
                // comment describes.
                if (first.intersects(second) && !first.contains(second) && !second.contains(first))
                    faults << shown[a]->objectName() + " and " + shown[b]->objectName() + " in " + in;
            }
    }
    return faults;
}

TEST_F(Options, NothingOverlapsOrIsCutOffOnAnyPanelOrPage) {
    load();
    // The window is shown before the checks.
    window->show();
    auto look = [&](const char* where) {
        const QStringList faults = PlacementFaults(*window->centralWidget());
        EXPECT_TRUE(faults.isEmpty()) << where << ": " << faults.join("; ").toStdString();
    };
    look("start screen");
    window->a_Click(12);
    look("image list");
    // The list's "Image Name" heading stands over the column of names.
    auto* list = get<QTreeWidget>("lv");
    // The left edge of column 1, mapped into the central widget's coordinates, must equal
    // Label50's x.
    const QPoint names = list->viewport()->mapTo(window->centralWidget(), QPoint(list->columnViewportPosition(1), 0));
    EXPECT_EQ(names.x(), widget("Label50")->x());
    window->a_Click(11);
    look("new PDF panel");
    window->a_Click(2);
    // With the settings screen open, each button opens one option page, and each page is checked
    // in turn.
    for (int page : {15, 16, 17, 26, 27, 28, 39}) {
        window->a_Click(page);
        look(("option page " + std::to_string(page)).c_str());
    }
    window->a_Click(17);
    window->a_Click(18);
    look("stamp panel");
    EXPECT_EQ(widget("a", 18)->x(), widget("a", 14)->x()); // Load and OK in one column
    // Picture2 and Picture3 are hidden after load, so they are shown here by hand to check their
    // controls.
    widget("Picture2")->show();
    look("border panel");
    widget("Picture3")->show();
    look("progress panel");
}

} // namespace
} // namespace quillex::testing
