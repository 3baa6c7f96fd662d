// The main window under long translations, one in Cyrillic and one in German
// letters, made from the English texts: every caption of its screens and
// option pages shows whole within its place or holds its text as tool tip, no
// caption stands over an icon, and the status line and the stamp's path
// keep both ends of their texts.
#include <filesystem>
#include <fstream>

#include <QCheckBox>
#include <QLabel>

#include "WindowFixture.h"
#include "app/multilang.h"
#include "app/screens/LongTranslation.h"
#include "platform/ui/fitted_captions.h"
#include "tests/support/CaptionChecks.h"

namespace quillex::testing {
namespace {

namespace fs = std::filesystem;

class LongCaptions : public MainWindowTest {
protected:
    // The window's real pictures, whose icons leave room at their edges, and
    // the language file made from English.lng, read into the text table.
    void loadLongTranslation(const LongLanguage& language) {
        fs::copy(fs::path(QUILLEX_BIN_DIR) / "Resource", fs::path(env.programFolder()) / "Resource",
                 fs::copy_options::overwrite_existing | fs::copy_options::recursive);
        langfile::TextTable english;
        ASSERT_EQ(langfile::LoadLanguageFile(std::string(QUILLEX_BIN_DIR) + "/Lang/English.lng", english,
                                             langfile::KeyRule::WholeNumber),
                  0);
        const std::string file = env.programFolder() + "/" + language.name + ".lng";
        std::ofstream(file, std::ios::binary) << LongLanguageFile(english, language);
        WindowEnvironment::clearTexts();
        ASSERT_EQ(LoadLanguageFile(file), 0);
        english_ = english;
    }

    langfile::TextTable english_;
};

TEST_F(LongCaptions, EveryCaptionOfTheScreensAndPagesFitsOrHoldsItsTextAsToolTip) {
    for (const LongLanguage* language : {&kLongRussian, &kLongGerman}) {
        SCOPED_TRACE(language->name);
        window = std::make_unique<frmTEST>(env.store, env.programFolder());
        loadLongTranslation(*language);
        load();
        // The translation is in place: its texts are longer than the English ones.
        auto* addImages = get<QLabel>("Label60");
        EXPECT_EQ(addImages->text().toStdString(), LangText()[1]);
        EXPECT_GT(addImages->text().size(), QString::fromStdString(english_[1]).size());

        // The start screen with the main settings, the list, then each option page.
        window->a_Click(11);
        int checked = fixtures::ExpectCaptionsFit(*window);
        window->a_Click(12);
        checked += fixtures::ExpectCaptionsFit(*window);
        EXPECT_GT(fixtures::ExpectNoCaptionOverIcon(*window), 20);
        window->a_Click(2);
        for (int page : {28, 15, 16, 26, 17, 27, 39}) {
            window->a_Click(page);
            checked += fixtures::ExpectCaptionsFit(*window);
        }
        EXPECT_GT(checked, 200);
    }
}

TEST_F(LongCaptions, TheStatusLineKeepsItsMessageAndTheEndOfTheFileName) {
    loadLongTranslation(kLongRussian);
    load();
    fixtures::TempDir sources;
    const std::string name = sources.file("a-holiday-photo-from-the-longest-day-of-the-summer-truncated.jpg");
    // Enough detail that two thirds of the file still hold part of the picture.
    QImage picture(320, 240, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgb(x * 7 % 256, y * 13 % 256, (x ^ y) % 256));
    ASSERT_TRUE(picture.save(QString::fromStdString(name), "JPG"));
    const std::string whole = fixtures::ReadText(name);
    fixtures::WriteText(name, whole.substr(0, whole.size() * 2 / 3));
    env.services.fileDialogs.choices.push_back({name});
    window->a_Click(11);
    window->a_Click(12);
    window->a_Click(0);

    auto* status = get<platform::FittedLabel>("Label18");
    const QString message = status->text();
    ASSERT_TRUE(message.startsWith("Damaged, shown as far as its data go: ")) << message.toStdString();
    status->grab();
    const platform::ShownCaption shown = status->Shown();
    ASSERT_TRUE(shown.fitted.cut) << "the name is longer than the line";
    EXPECT_TRUE(shown.fitted.Text().startsWith("Damaged, shown as far as its data go: "))
        << shown.fitted.Text().toStdString();
    EXPECT_TRUE(shown.fitted.Text().endsWith(".jpg")) << shown.fitted.Text().toStdString();
    EXPECT_LE(QFontMetrics(shown.fitted.font).horizontalAdvance(shown.fitted.Text()), shown.box.width());
    EXPECT_EQ(status->toolTip(), message);
}

TEST_F(LongCaptions, TheStampsPathGivesWayInItsMiddleAndKeepsTheFileName) {
    load();
    fixtures::TempDir pictures;
    const fs::path folder = pictures / "holidays-by-the-sea-in-the-long-summer-of-the-year" /
                            "a-folder-with-a-rather-long-name-of-its-own" / "chosen-for-stamps";
    fs::create_directories(folder);
    const std::string stamp = (folder / "seal.jpg").string();
    QImage seal(40, 30, QImage::Format_RGB32);
    seal.fill(Qt::darkRed);
    ASSERT_TRUE(seal.save(QString::fromStdString(stamp), "JPG"));
    env.services.fileDialogs.choices.push_back({stamp});
    window->a_Click(11);
    window->a_Click(12);
    window->a_Click(2);
    window->a_Click(17);
    get<QCheckBox>("Check1")->setChecked(true);

    auto* path = get<platform::FittedLabel>("wpath");
    ASSERT_EQ(path->text().toStdString(), stamp);
    path->grab();
    const QString shown = path->Shown().fitted.Text();
    EXPECT_TRUE(shown.endsWith("seal.jpg")) << shown.toStdString();
    EXPECT_TRUE(shown.startsWith(QString::fromStdString(stamp.substr(0, 4)))) << shown.toStdString();
    EXPECT_EQ(path->toolTip().toStdString(), stamp);
}

} // namespace
} // namespace quillex::testing
