/*
 * Tests an image list that copies picture files into a work folder through a converter given to
 * it, numbers its rows, and gives each copy a name that is free in that folder. The fixture pairs
 * the list with a recording converter, which writes each source's path into its target, and a
 * separate source folder; a progress recorder turns each panel callback into a string, so a whole
 * sequence of callbacks can be compared at once. The tests cover name clashes, the ways of adding,
 * folder loads, sorting and moving, removal and clearing, reading list files that name paths
 * outside the work folder, and the list file's Windows-1252 CR LF form.
 */
#include "app/ImageList.h"

#include "app/build/ImageExtensions.h"
#include "tests/support/Fixtures.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace quillex;
namespace fs = std::filesystem;

namespace {

// A converter that writes the source's path into the target, and fails for
// sources whose name holds "broken".
struct RecordingConverter {
    // Each call's source and target, in call order, so tests can check which target a source was
    // given.
    std::vector<std::pair<std::string, std::string>> calls;
    Converter make() {
        return [this](const std::string& source, const std::string& target) {
            calls.emplace_back(source, target);
            // A "broken" source is still recorded, but no target is written and the call reports
            // failure.
            if (source.find("broken") != std::string::npos) return false;
            // The target holds the source's path, which lets a test tell which source a copy came
            // from.
            fixtures::WriteText(target, source);
            return true;
        };
    }
};

struct RecordedProgress : AddProgress {
    std::vector<std::string> events;
    void begin(int maximum) override { events.push_back("begin " + std::to_string(maximum)); }
    void converting(int entry, const std::string& subject) override {
        events.push_back(std::to_string(entry) + " " + subject);
    }
    void advanced(int value, int count, int total) override {
        events.push_back("value " + std::to_string(value) + " " + std::to_string(count) + " \\ " +
                         std::to_string(total));
    }
    void end() override { events.push_back("end"); }
    void yield() override {}
};

std::vector<std::string> RowTexts(const ImageList& list) {
    std::vector<std::string> texts;
    for (const ListRow& row : list.rows()) texts.push_back(row.number + " " + row.name);
    return texts;
}

class ImageListTest : public ::testing::Test {
protected:
    // Makes any missing parent folders and writes a placeholder file, then returns its full path.
    std::string source(const std::string& relative) {
        const fs::path path = sources / relative;
        fs::create_directories(path.parent_path());
        fixtures::WriteText(path, "picture");
        return path.string();
    }
    fixtures::TempDir work, sources;
    RecordingConverter converter;
    // Declared after work and converter, so both exist before the list is built from the work path
    // and from the converter's callback, which holds a pointer to converter.
    ImageList list{work.path().string(), converter.make()};
};

} // namespace

TEST_F(ImageListTest, ClashingNamesGetAPrefixThatIsNeverTaken) {
    list.add(AddSource::OneChosenFile, {source("one/a.jpg")}, nullptr);
    // The second a.jpg clashes with the first and is stored as 1a.jpg, while the row numbers stay
    // 1 and 2.
    list.add(AddSource::OneChosenFile, {source("two/a.jpg")}, nullptr);
    EXPECT_EQ(list.entries(), (std::vector<std::string>{"a.jpg", "1a.jpg"}));
    EXPECT_EQ(RowTexts(list), (std::vector<std::string>{"1 a.jpg", "2 1a.jpg"}));
    EXPECT_EQ(list.rows()[0].source, source("one/a.jpg"));
    EXPECT_EQ(fixtures::ReadText(work / "1a.jpg"), source("two/a.jpg"));

    // Files a project left in the work folder take the prefixed names too:
    // they are kept, and the new copy goes to the next free one.
    fixtures::WriteText(work / "2a.jpg", "kept");
    fixtures::WriteText(work / "3a.jpg", "kept");
    // 1a.jpg is in the list and 2a.jpg and 3a.jpg are on disk, so the next free name is 4a.jpg.
    list.add(AddSource::OneChosenFile, {source("three/a.jpg")}, nullptr);
    EXPECT_EQ(list.entries().back(), "4a.jpg");
    EXPECT_EQ(fixtures::ReadText(work / "2a.jpg"), "kept");
    EXPECT_EQ(fixtures::ReadText(work / "3a.jpg"), "kept");
    EXPECT_EQ(list.listFolder(), work.path().string());
}

TEST_F(ImageListTest, ANameWithNoRoomForAPrefixIsSkippedNotSearchedForEver) {
    // 255 bytes, the longest name a folder takes: the same picture added
    // again has no free name, as every prefixed one is too long.
    const std::string name = std::string(251, 'n') + ".jpg";
    // This converter reports success only when the target really exists, so a name the file system
    // refuses counts as a failed copy.
    ImageList checked{work.path().string(), [](const std::string& source, const std::string& target) {
                          fixtures::WriteText(target, source);
                          std::error_code error;
                          return fs::exists(target, error);
                      }};
    // 251 letters plus ".jpg" make 255 bytes; any prefix makes the name at least 256 bytes long.
    const std::string first = source("one/" + name);
    const std::string second = source("two/" + name);
    EXPECT_EQ(checked.add(AddSource::OneChosenFile, {first}, nullptr).added, 1);
    const AddResult again = checked.add(AddSource::SeveralChosenFiles, {second}, nullptr);
    EXPECT_EQ(again.added, 0);
    // The second source is named in the skipped list, and the first copy keeps its contents.
    EXPECT_EQ(again.skipped, std::vector<std::string>{second});
    EXPECT_EQ(checked.entries(), std::vector<std::string>{name});
    EXPECT_EQ(fixtures::ReadText(work / name), first);
}

TEST_F(ImageListTest, SeveralChosenFilesStoreLowerCasedNamesButReadTheSourceAsGiven) {
    RecordedProgress progress;
    const std::string photo = source("Pics/Photo.JPG");
    const std::string other = source("Pics/Other.PNG");
    list.add(AddSource::SeveralChosenFiles, {photo, other}, &progress);
    EXPECT_EQ(list.entries(), (std::vector<std::string>{"photo.jpg", "other.png"}));
    ASSERT_EQ(converter.calls.size(), 2u);
    EXPECT_EQ(converter.calls[0].first, photo);
    // The target is the lower-cased name in the work folder, while the converter reads the source
    // path unchanged.
    EXPECT_EQ(converter.calls[0].second, work.file("photo.jpg"));
    // The panel begins with 2; before each file it gets a converting event with the file's name,
    // and after each one a value, moving from 0 0 to 2 2.
    EXPECT_EQ(progress.events, (std::vector<std::string>{"begin 2", "value 0 0 \\ 2", "119 photo.jpg", "value 1 1 \\ 2",
                                                         "119 other.png", "value 2 2 \\ 2", "end"}));

    // One chosen file keeps its case and shows no panel.
    RecordedProgress none;
    list.add(AddSource::OneChosenFile, {source("Pics/Second.JPG")}, &none);
    EXPECT_EQ(list.entries().back(), "Second.JPG");
    EXPECT_TRUE(none.events.empty());
}

TEST_F(ImageListTest, FilesThatCannotBeConvertedAreSkippedAndNamed) {
    const std::string broken = source("x/broken.png");
    // The broken file in the middle is skipped; the rows are still numbered 1 and 2 with no gap.
    AddResult result = list.add(AddSource::SeveralChosenFiles, {source("x/a.png"), broken, source("x/b.png")}, nullptr);
    EXPECT_EQ(result.added, 2);
    EXPECT_EQ(result.skipped, std::vector<std::string>{broken});
    EXPECT_EQ(list.entries(), (std::vector<std::string>{"a.png", "b.png"}));
    EXPECT_EQ(RowTexts(list), (std::vector<std::string>{"1 a.png", "2 b.png"}));

    // A capture that fails to convert is not listed either.
    result = list.capt(work.file("broken.jpg"), "broken.jpg");
    EXPECT_EQ(result.added, 0);
    EXPECT_EQ(list.entries().size(), 2u);
}

TEST_F(ImageListTest, DropsTakeImageEndingsOnly) {
    struct Case {
        const char* name;
        bool taken;
    } cases[] = {{"notes.txt", false}, {"x.TIFF", true},  {"picturebmp", true}, {"a.jpeg", true},
                 {"a.Tga", true},      {"a.webp", false}, {"a.ico", true},      {"a.jpg.bak", false}};
    for (const Case& c : cases) EXPECT_EQ(IsDroppableImage(c.name), c.taken) << c.name;

    RecordedProgress progress;
    list.add(AddSource::Drop, {source("d/notes.txt"), source("d/x.TIFF")}, &progress);
    EXPECT_EQ(list.entries(), std::vector<std::string>{"x.TIFF"});
    // The panel is begun for both dropped files, but only the TIFF gets a converting event, with
    // its full source path, and the single value event counts both: 2 of 2.
    EXPECT_EQ(progress.events,
              (std::vector<std::string>{"begin 2", "117 " + source("d/x.TIFF"), "value 2 2 \\ 2", "end"}));
}

TEST(ImageExtensionsTest, TheOpenDialogOffersEveryEndingTheAddersTake) {
    EXPECT_EQ(imageFileFilter(), "All Files|*.bmp;*.gif;*.png;*.jpg;*.ico;*.jpeg;*.cur;*.wmf;*.emf;*.tiff;*.tif;*.tga");
}

TEST_F(ImageListTest, AFolderIsAddedInNameOrderAfterTheEntriesThereAre) {
    // Seven files, one hidden and one not a picture, plus a folder whose name has a picture
    // ending: only five are added.
    for (const char* name : {"e.png", "B.gif", "a.jpg", "d.tif", "c.bmp", ".hidden.png", "readme.txt"})
        source(std::string("f/") + name);
    fs::create_directories(sources / "f/sub.jpg");
    RecordedProgress progress;
    const AddResult result = list.loadfolder((sources / "f").string(), &progress);
    EXPECT_EQ(result.added, 5);
    // The order ignores case, since B.gif sits between a.jpg and c.bmp.
    EXPECT_EQ(list.entries(), (std::vector<std::string>{"a.jpg", "B.gif", "c.bmp", "d.tif", "e.png"}));
    // The bar's maximum is 4, the last index of five files, while the counter runs from 1 to 5.
    EXPECT_EQ(progress.events.front(), "begin 4");
    // The counter names each file shown, from 1 to all five; the bar ends at the last index.
    EXPECT_EQ(progress.events[1], "119 a.jpg");
    EXPECT_EQ(progress.events[2], "value 0 1 \\ 5");
    EXPECT_EQ(progress.events[progress.events.size() - 3], "119 e.png");
    EXPECT_EQ(progress.events[progress.events.size() - 2], "value 4 5 \\ 5");

    // Again onto five entries: rows 6 to 10, every name prefixed.
    list.loadfolder((sources / "f").string(), nullptr);
    // The reload adds to the five entries; every name now clashes, and the expected names show
    // prefix 5 on row 6 and prefix 9 on row 10.
    EXPECT_EQ(RowTexts(list)[5], "6 5a.jpg");
    EXPECT_EQ(RowTexts(list)[9], "10 9e.png");

    // A folder that cannot be listed adds nothing and shows nothing.
    RecordedProgress none;
    // The panel must not even be begun for a folder that cannot be read.
    EXPECT_EQ(list.loadfolder((sources / "missing").string(), &none).added, 0);
    EXPECT_TRUE(none.events.empty());
}

TEST_F(ImageListTest, SortsByCharacterCodes) {
    for (const char* name : {"b.jpg", "A.jpg", "a.jpg", "10.jpg", "2.jpg"})
        list.add(AddSource::OneChosenFile, {source(name)}, nullptr);
    list.Command8();
    // By character codes digits come before capitals and capitals before small letters, so
    // "10.jpg" comes before "2.jpg" and "A.jpg" before "a.jpg"; the rows are renumbered
    // afterwards.
    EXPECT_EQ(list.entries(), (std::vector<std::string>{"10.jpg", "2.jpg", "A.jpg", "a.jpg", "b.jpg"}));
    EXPECT_EQ(RowTexts(list)[0], "1 10.jpg");
    list.Command9();
    EXPECT_EQ(list.entries(), (std::vector<std::string>{"b.jpg", "a.jpg", "A.jpg", "2.jpg", "10.jpg"}));
    // Only the entries move; the copies keep their names.
    EXPECT_TRUE(fs::exists(work / "10.jpg"));
}

TEST_F(ImageListTest, MovesStopAtTheEdgesWithABeep) {
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg"}) list.add(AddSource::OneChosenFile, {source(name)}, nullptr);
    int beeps = 0;
    list.beep = [&] { ++beeps; };
    list.Command3(); // no current entry: nothing
    EXPECT_EQ(beeps, 0);
    // With the first entry current, Command4 beeps at the top edge, and Command3 then moves a.jpg
    // down one row, where the current index follows it.
    list.setCurrentIndex(0);
    list.Command4();
    EXPECT_EQ(beeps, 1);
    list.Command3();
    EXPECT_EQ(list.entries(), (std::vector<std::string>{"b.jpg", "a.jpg", "c.jpg"}));
    EXPECT_EQ(list.currentIndex(), 1);
    list.Command3();
    // The second of these reaches the bottom edge and beeps instead of moving.
    list.Command3();
    EXPECT_EQ(beeps, 2);
    EXPECT_EQ(list.entries(), (std::vector<std::string>{"b.jpg", "c.jpg", "a.jpg"}));
    EXPECT_EQ(RowTexts(list), (std::vector<std::string>{"1 b.jpg", "2 c.jpg", "3 a.jpg"}));
}

TEST_F(ImageListTest, RemovingTheSelectedCopyClearsTheSelection) {
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg"}) list.add(AddSource::OneChosenFile, {source(name)}, nullptr);
    list.setCurrentIndex(1);
    // The selected copy is the work copy of the current entry, which remove(1) deletes.
    list.setSelectedCopy(*list.workCopyPath(1));
    list.remove(1);
    EXPECT_FALSE(fs::exists(work / "b.jpg"));
    EXPECT_EQ(list.selectedCopy(), "");
    EXPECT_EQ(list.currentIndex(), -1);
    EXPECT_EQ(RowTexts(list), (std::vector<std::string>{"1 a.jpg", "2 c.jpg"}));

    // Removing another entry keeps the selection and follows the current one.
    list.setCurrentIndex(1);
    list.setSelectedCopy(*list.workCopyPath(1));
    // Removing a row above the current one moves the current index from 1 to 0 and keeps the
    // selected copy.
    list.remove(0);
    EXPECT_EQ(list.selectedCopy(), work.file("c.jpg"));
    EXPECT_EQ(list.currentIndex(), 0);
    list.remove(0);
    EXPECT_TRUE(list.entries().empty());
    EXPECT_TRUE(list.rows().empty());
}

TEST_F(ImageListTest, ListFileEntriesNeverReachOutsideTheWorkFolder) {
    fixtures::TempDir outside;
    fixtures::WriteText(outside / "victim.jpg", "keep");
    const std::string escape = "../" + outside.path().filename().string() + "/victim.jpg";
    fixtures::WriteText(work / "ok.jpg", "copy");
    // The list names, in turn, a plain name, a relative climb out of the work folder, an absolute
    // path, a backslash climb, an empty line and ".."; only ok.jpg is a plain file name.
    fixtures::WriteText(work / "List.lst",
                        "ok.jpg\r\n" + escape + "\r\n" + outside.file("victim.jpg") + "\r\n..\\x.jpg\r\n\r\n..\r\n");
    list.replaceFromListFile(work.file("List.lst"));
    EXPECT_EQ(list.entries(), std::vector<std::string>{"ok.jpg"});
    EXPECT_EQ(RowTexts(list), std::vector<std::string>{"1 ok.jpg"});

    // The clear deletes only copies inside the work folder, so the file outside keeps its text.
    list.clearitemes();
    EXPECT_EQ(fixtures::ReadText(outside / "victim.jpg"), "keep");
    EXPECT_FALSE(fs::exists(work / "ok.jpg"));
    EXPECT_TRUE(list.entries().empty());

    // Names with either slash, "." and "..", and the empty name are refused, while a name that
    // only starts with dots is plain.
    for (const char* name : {"a/b.jpg", "a\\b.jpg", "..", ".", ""}) EXPECT_FALSE(IsPlainFileName(name)) << name;
    EXPECT_TRUE(IsPlainFileName("..a.jpg"));
}

TEST_F(ImageListTest, ClearDeletesEveryCopyAndTheSelection) {
    for (const char* name : {"a.jpg", "b.jpg"}) list.add(AddSource::OneChosenFile, {source(name)}, nullptr);
    // The clear still deletes the other copy and drops the selection after one copy is already
    // gone.
    fs::remove(work / "b.jpg"); // a missing copy does not stop the clear
    list.setSelectedCopy(*list.workCopyPath(0));
    list.clearitemes();
    EXPECT_TRUE(work.entries().empty());
    EXPECT_EQ(list.selectedCopy(), "");
    EXPECT_TRUE(list.rows().empty());
}

TEST_F(ImageListTest, CapturesAreReencodedInPlaceAndListed) {
    list.add(AddSource::OneChosenFile, {source("a.jpg")}, nullptr);
    const std::string capture = work.file("05-03-12-10-15-30.jpg");
    fixtures::WriteText(capture, "BM");
    list.capt(capture, "05-03-12-10-15-30.jpg");
    // A capture is converted onto itself, with the same path as source and target, then listed as
    // the next row.
    EXPECT_EQ(converter.calls.back(), std::make_pair(capture, capture));
    EXPECT_EQ(RowTexts(list).back(), "2 05-03-12-10-15-30.jpg");
}

TEST(ListFileTest, RoundTripInWindows1252WithCrLf) {
    fixtures::TempDir dir;
    const std::string file = dir.file("List.lst");
    // The UTF-8 bytes C3 A9 are stored in the file as the single byte E9 and read back as UTF-8.
    const std::vector<std::string> entries = {"a.jpg", "caf\xC3\xA9.png", "1a.jpg"};
    ASSERT_TRUE(SaveListToFile(file, entries));
    EXPECT_EQ(fixtures::ReadText(file), "a.jpg\r\ncaf\xE9.png\r\n1a.jpg\r\n");
    EXPECT_EQ(LoadListFromFile(file), entries);

    // An empty list writes an empty file, and an empty or missing file reads as no entries.
    ASSERT_TRUE(SaveListToFile(file, {}));
    EXPECT_EQ(fixtures::ReadText(file), "");
    EXPECT_TRUE(LoadListFromFile(file).empty());
    EXPECT_TRUE(LoadListFromFile(dir.file("missing.lst")).empty());

    // Lines end at CR, CR LF or the end of the file; an empty line stays.
    fixtures::WriteText(file, "a\rb\r\n\r\nc");
    // A lone CR, a CR LF and the end of the file each end a line, and the empty line between b and
    // c is kept as an empty entry.
    EXPECT_EQ(LoadListFromFile(file), (std::vector<std::string>{"a", "b", "", "c"}));
}
