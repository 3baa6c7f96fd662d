// What the editor window edits, apart from its widgets: one row per text of
// the reference file with its label, source text and native text, the font
// lines of the translation, and the language name that names the file.
// Texts are UTF-8 with CR for a line break.
#pragma once

#include "langfile/LanguageFile.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tolvane {

struct EditorRow {
    std::string label;
    std::string source;
    std::string native;
    // 1 while the native text is empty, 2 once it has one.
    int Icon() const { return native.empty() ? 1 : 2; }
};

class EditorDocument {
public:
    static constexpr const char* kReferenceFileName = "english.lng";
    static constexpr const char* kDefaultFaceName = "MS Sans Serif";

    explicit EditorDocument(std::string folder);

    const std::string& Folder() const { return folder_; }
    const std::vector<EditorRow>& Rows() const { return rows_; }
    void AddRow(std::string label, std::string source);
    // False when there is no such row.
    bool SetNative(size_t row, std::string text);

    const std::string& FaceName() const { return faceName_; }
    int32_t Charset() const { return charset_; }
    void SetFont(std::string faceName, int32_t charset);

    // Builds a row for every entry line of the reference file. False when the
    // file is not there, so that no translation is read after it either.
    bool LoadReference();
    // Fills the native texts from <name>.lng by the order of its entry lines,
    // and takes the file's own font lines.
    void LoadTranslation(const std::string& languageName);

    // The file a language's texts are saved in: an existing file of that
    // name in any letter case, else <folder>/<name>.lng.
    std::string LanguageFilePath(const std::string& languageName) const;
    // The bytes a save writes.
    std::string SaveText() const;
    // The character set a save writes: the chosen one, or for a Latin one the
    // first Latin set that holds every native text.
    int32_t SaveCharset() const;
    // The labels of rows whose native text the file's code page cannot hold.
    std::vector<std::string> RowsNotInCodePage() const;
    // Writes the file beside the old one and renames it over it. `progress`
    // hears each row as it is added. Returns an empty string on success, else
    // what went wrong, for the user; a document without rows is never written.
    std::string Save(const std::string& languageName, const std::function<void(int done, int total)>& progress) const;

private:
    std::vector<std::string> RowsNotInCode(int32_t charset) const;

    std::string folder_;
    std::vector<EditorRow> rows_;
    langfile::TextTable texts_;
    std::string faceName_ = kDefaultFaceName;
    int32_t charset_ = 0;
};

} // namespace tolvane
