// A translation made in the language-file editor, read by the main program
// at start-up, shows its script in the main window.
#include <filesystem>
#include <fstream>

#include <QAction>
#include <QComboBox>

#include <QFontInfo>
#include <QLabel>
#include <QRawFont>

#include "WindowFixture.h"
#include "app/multilang.h"
#include "langeditor/EditorDocument.h"

namespace quillex::testing {
namespace {

namespace fs = std::filesystem;

using Translation = MainWindowTest;

TEST_F(Translation, ACyrillicTranslationFromTheEditorShowsCyrillicCaptions) {
    const QString caption = QStringLiteral("\u0414\u043E\u0431\u0430\u0432\u0438\u0442\u044C "
                                           "\u0438\u0437\u043E\u0431\u0440\u0430\u0436\u0435\u043D\u0438\u044F");
    const fs::path lang = fs::path(env.programFolder()) / "Lang";
    fs::create_directories(lang);
    fs::copy_file(fs::path(QUILLEX_BIN_DIR) / "Lang" / "English.lng", lang / "English.lng");
    tolvane::EditorDocument document(lang.string());
    ASSERT_TRUE(document.LoadReference());
    for (size_t row = 0; row < document.Rows().size(); ++row) {
        document.SetNative(row, document.Rows()[row].source);
        if (document.Rows()[row].label == "001") document.SetNative(row, caption.toStdString());
    }
    document.SetFont("DejaVu Sans", 204);
    ASSERT_EQ(document.Save("Russian", {}), "");

    WindowEnvironment::clearTexts();
    ASSERT_EQ(LoadLanguageFile((lang / "Russian.lng").string()), 0);
    load();
    auto* label = get<QLabel>("Label60");
    EXPECT_EQ(label->text(), caption);
    // The face the translation names draws every letter of the caption.
    EXPECT_EQ(QFontInfo(label->font()).family(), QStringLiteral("DejaVu Sans"));
    const QRawFont raw = QRawFont::fromFont(label->font());
    for (const QChar letter : caption) EXPECT_TRUE(raw.supportsCharacter(letter)) << int(letter.unicode());
}

TEST_F(Translation, AHalfMadeTranslationKeepsTheEnglishTextOfEveryEmptyEntry) {
    const fs::path lang = fs::path(env.programFolder()) / "Lang";
    fs::create_directories(lang);
    fs::copy_file(fs::path(QUILLEX_BIN_DIR) / "Lang" / "English.lng", lang / "English.lng");
    langfile::TextTable english;
    ASSERT_EQ(langfile::LoadLanguageFile((lang / "English.lng").string(), english, langfile::KeyRule::WholeNumber), 0);
    // Every row present, two of them filled: the editor writes such a file
    // when a translator has only begun.
    std::vector<langfile::Row> rows{{"000", std::string(langfile::kSignature)}};
    for (int key = 1; key <= 172; ++key) rows.push_back({langfile::KeyLabel(key), ""});
    rows[1].text = "Bilder zufuegen";
    rows[121].text = "Bild(er) zufuegen";
    const std::string bytes = langfile::ComposeLanguageFile(rows, langfile::kWesternCharset, "");
    std::ofstream(lang / "Half.lng", std::ios::binary) << bytes;

    WindowEnvironment::clearTexts();
    ASSERT_EQ(LoadLanguageFile((lang / "Half.lng").string()), 0);
    load();
    EXPECT_EQ(get<QLabel>("Label60")->text(), "Bilder zufuegen");
    EXPECT_EQ(window->menuItem("adimgs")->text(), "Bild(er) zufuegen");
    // Captions, menus and lists the file leaves empty read as in English.
    EXPECT_EQ(get<QLabel>("Label53")->text().toStdString(), english[104]);
    EXPECT_EQ(window->menuItem("adfoldr")->text().toStdString(), english[122]);
    EXPECT_EQ(get<QComboBox>("Combo2")->currentText().toStdString(), english[56]);
    for (int key = 1; key <= 172; ++key)
        if (key != 1 && key != 121) {
            EXPECT_EQ(LangText()[key], english[key]) << "entry " << key;
        }
}

} // namespace
} // namespace quillex::testing
