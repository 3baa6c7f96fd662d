/*
 * Holds the rows the editor works on and moves them to and from language files. LoadReference
 * builds one row per table key of the reference file, in file order. LoadTranslation then matches
 * a translation's entry lines to those rows by position, so it has to run after LoadReference.
 * Both share the texts_ table that the file loader fills. Saving turns the rows into langfile rows
 * and picks a character set that can hold every native text. It refuses to write when the language
 * name, the rows or the code page do not allow it.
 */
#include "langeditor/EditorDocument.h"

#include "langeditor/LanguageNames.h"
#include "langfile/CodePage.h"
#include "platform/kernel/program_folder.h"
#include "platform/kernel/safe_file_write.h"

#include <filesystem>
#include <optional>

namespace tolvane {

namespace {

// Entries with this key never become a row. In a translation they are also left out of the count
// that matches lines to rows.
constexpr int kUnlistedKey = 1699;

// Only keys inside the langfile key range make rows. Other keys are still read into texts_ but are
// listed nowhere.
bool InTable(int key) { return key >= langfile::kFirstKey && key <= langfile::kLastKey; }

} // namespace

EditorDocument::EditorDocument(std::string folder) : folder_(std::move(folder)) {}

void EditorDocument::AddRow(std::string label, std::string source) {
    rows_.push_back(EditorRow{std::move(label), std::move(source), {}});
}

bool EditorDocument::SetNative(size_t row, std::string text) {
    if (row >= rows_.size()) {
        return false;
    }
    rows_[row].native = std::move(text);
    return true;
}

void EditorDocument::SetFont(std::string faceName, int32_t charset) {
    faceName_ = std::move(faceName);
    charset_ = charset;
}

bool EditorDocument::LoadReference() {
    // FindIgnoringCase lets the reference file match whatever letter case it has on disk.
    const std::string path = platform::FindIgnoringCase((std::filesystem::path(folder_) / kReferenceFileName).string());
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) {
        return false;
    }
    // Each row's source is the text that texts_ holds for the key when the callback sees its entry
    // line.
    langfile::LoadLanguageFile(path, texts_, langfile::KeyRule::RoundFraction, [this](const langfile::EntryLine& line) {
        if (line.key != kUnlistedKey && InTable(line.key)) {
            AddRow(langfile::KeyLabel(line.key), texts_[line.key]);
        }
    });
    return true;
}

void EditorDocument::LoadTranslation(const std::string& languageName) {
    // Counts every entry line except kUnlistedKey, table key or not, so native texts follow line
    // order rather than keys: the n-th counted line fills row n. A line outside the table fills
    // nothing yet still advances the count, and lines past the last row are dropped.
    size_t rowCounter = 0;
    std::optional<std::string> faceLine;
    std::optional<std::string> charsetLine;
    langfile::LoadLanguageFile(LanguageFilePath(languageName), texts_, langfile::KeyRule::RoundFraction,
                               [&](const langfile::EntryLine& line) {
                                   if (line.key == kUnlistedKey) {
                                       return;
                                   }
                                   if (InTable(line.key) && rowCounter < rows_.size()) {
                                       rows_[rowCounter].native = texts_[line.key];
                                   }
                                   if (line.key == langfile::kFaceNameKey) {
                                       faceLine = texts_[line.key];
                                   } else if (line.key == langfile::kCharsetKey) {
                                       charsetLine = texts_[line.key];
                                   }
                                   ++rowCounter;
                               });
    // A translation keeps its own font: saving it again must not reset the font lines.
    if (faceLine) {
        faceName_ = *faceLine;
    }
    // A charset line that ReadCharsetNumber cannot read leaves the current charset as it was.
    if (const std::optional<int32_t> charset = charsetLine ? langfile::ReadCharsetNumber(*charsetLine) : std::nullopt) {
        charset_ = *charset;
    }
}

std::string EditorDocument::LanguageFilePath(const std::string& languageName) const {
    return platform::FindIgnoringCase((std::filesystem::path(folder_) / LanguageFileName(languageName)).string());
}

std::string EditorDocument::SaveText() const {
    std::vector<langfile::Row> rows;
    rows.reserve(rows_.size());
    for (const EditorRow& row : rows_) {
        rows.push_back(langfile::Row{row.label, row.native});
    }
    // The file gets SaveCharset's choice rather than charset_, so the set written is the one Save
    // checked the texts against.
    return langfile::ComposeLanguageFile(rows, SaveCharset(), faceName_);
}

std::vector<std::string> EditorDocument::RowsNotInCode(int32_t charset) const {
    std::vector<std::string> labels;
    for (const EditorRow& row : rows_) {
        if (!langfile::CodePageHolds(row.native, charset)) {
            labels.push_back(row.label);
        }
    }
    return labels;
}

int32_t EditorDocument::SaveCharset() const {
    // The font dialog offers the Latin alphabets as one writing system: text
    // that the chosen one cannot hold goes into the first that holds it all.
    if (!langfile::IsLatinCharset(charset_) || RowsNotInCode(charset_).empty()) {
        // A non-Latin set is kept as chosen, and so is a Latin set that already holds every text.
        // Each set tried costs a full scan of the rows.
        return charset_;
    }
    // kLatinCharsets is tried in its own order. If none holds every text, the chosen set comes
    // back, RowsNotInCodePage lists the rows that do not fit, and Save stops on them.
    for (int32_t charset : langfile::kLatinCharsets) {
        if (RowsNotInCode(charset).empty()) {
            return charset;
        }
    }
    return charset_;
}

std::vector<std::string> EditorDocument::RowsNotInCodePage() const { return RowsNotInCode(SaveCharset()); }

std::string EditorDocument::Save(const std::string& languageName,
                                 const std::function<void(int done, int total)>& progress) const {
    if (!IsAcceptableLanguageName(languageName)) {
        // Checked first, so a name that cannot name a file never reaches the path lookup.
        return "\"" + languageName + "\" cannot name a language file.";
    }
    // Without the reference file there are no rows and the translation was
    // never read: a save would replace the language file with one without texts.
    if (rows_.empty()) {
        return "There are no texts to save: " + std::string(kReferenceFileName) + " was not found in " + folder_ +
               ". Nothing was saved.";
    }
    const std::vector<std::string> unfit = RowsNotInCodePage();
    if (!unfit.empty()) {
        std::string labels;
        for (const std::string& label : unfit) {
            labels += (labels.empty() ? "" : ", ") + label;
        }
        return "The native texts of rows " + labels +
               " hold characters that a language file cannot store. Nothing was saved.";
    }
    const int total = int(rows_.size());
    if (progress) {
        // The callback hears each row once, 1 to total, before any text is composed or written;
        // with 3 rows it hears 1, 2 and 3 of 3.
        for (int done = 1; done <= total; ++done) {
            progress(done, total);
        }
    }
    const std::string text = SaveText();
    const std::string path = LanguageFilePath(languageName);
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    // The composed text's bytes are written as they are. On failure the message names the resolved
    // path, which may differ in case from the language name.
    if (!ReplaceFileContents(path, std::span<const uint8_t>(bytes, text.size()))) {
        return "Could not write " + path + ".";
    }
    return {};
}

} // namespace tolvane
