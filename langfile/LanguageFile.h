// Language files: the texts of the program's windows, one text per line under
// a numeric key. Both programs read them by these rules and the editor writes
// them; the files hold their text in the code page entry 199 names
// (Windows-1252 without it), which is UTF-8 once read.
#pragma once

#include "langfile/CodePage.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace langfile {

// Keys 0 to 200 are stored; every other key is read and dropped.
inline constexpr int kFirstKey = 0;
inline constexpr int kLastKey = 200;
inline constexpr int kKeyCount = kLastKey - kFirstKey + 1;
inline constexpr int kSignatureKey = 0;
inline constexpr int kCharsetKey = 199;
inline constexpr int kFaceNameKey = 200;

// The sentence every language file carries under key 0.
extern const std::string_view kSignature;

// How the key field converts. The main program reads whole numbers only;
// the editor also takes a fraction and rounds it, halves to even.
enum class KeyRule { WholeNumber, RoundFraction };

// One entry line of a file, in file order.
struct EntryLine {
    int key = 0;          // the line's own key, or the last key that converted before it
    bool keyRead = false; // false when the key field did not convert
    std::string text;     // UTF-8, each "_" already a carriage return
};

// The table a reading fills: 201 texts, all empty at first, never cleared.
class TextTable {
public:
    const std::string& operator[](int key) const { return texts_.at(key); }
    // Stores `text` under `key`; false (and nothing stored) outside 0 to 200.
    bool Store(int key, std::string text);

private:
    std::array<std::string, kKeyCount> texts_;
};

// Splits file bytes into lines: a line ends at CR or CR LF; a lone LF stays in its line.
std::vector<std::string_view> SplitLines(std::string_view bytes);
// Removes leading and trailing spaces (not tabs).
std::string_view TrimSpaces(std::string_view text);
// Empty, a single tab, a single line feed, or a comment starting with ";".
bool IsSkippedLine(std::string_view trimmedLine);
// The key in characters 1 to 4 of a trimmed line, when it converts to a 16-bit number.
std::optional<int16_t> ReadKeyField(std::string_view trimmedLine, KeyRule rule);
// Characters 5 onward, spaces trimmed, converted from the code page of
// `charset` to UTF-8, "_" turned into CR.
std::string ReadEntryText(std::string_view trimmedLine, int32_t charset = kWesternCharset);

// Every entry line of the file bytes, comments and blank lines left out, its
// text read in the code page of `charset`.
std::vector<EntryLine> ParseEntryLines(std::string_view bytes, KeyRule rule, int32_t charset = kWesternCharset);

// The character set the file's last entry 199 names; Western when it has none
// or its text is not a number.
int32_t FileCharset(std::string_view bytes, KeyRule rule);

// Called for every entry line once the table holds what the line stored, so
// that the editor can build its rows as it reads.
using EntryLineVisitor = std::function<void(const EntryLine&)>;

// Reads the file at `path` into `table`. Returns 0 on success and 1 when the
// path is empty, no file is there, it cannot be read, a key did not convert or
// lay outside 0 to 200, or entry 0 is not the signature afterwards. The entries
// read stay in the table in every case.
int16_t LoadLanguageFile(const std::string& path, TextTable& table, KeyRule rule, const EntryLineVisitor& visit = {});
// The same over bytes already read.
int16_t LoadLanguageText(std::string_view bytes, TextTable& table, KeyRule rule, const EntryLineVisitor& visit = {});

// One row of the editor: the key label ("007") and the text (UTF-8, CR for a line break).
struct Row {
    std::string label;
    std::string text;
};

// The 3-character label of a key: 7 gives "007", 42 "042", -5 "0-5"; longer keys stay as they are.
std::string KeyLabel(int key);

// The bytes of a language file: one line per row, then the character-set
// and face-name lines, every line ended by CR LF, in the code page of
// `charset`; a character it cannot hold is written as "?".
std::string ComposeLanguageFile(const std::vector<Row>& rows, int32_t charset, const std::string& faceName);

} // namespace langfile
