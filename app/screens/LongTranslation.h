// Language files made from the English one with every text longer, in
// Cyrillic or in German letters, so that the windows can be looked at and
// tested with long translations without a real translation in the project.
// Each word of the English text becomes a word of known length, its letters
// taken in turn from a long phrase of the language; spaces, line breaks,
// digits and punctuation stay as they are.
#pragma once

#include <cmath>
#include <string>
#include <vector>

#include <QString>

#include "langfile/LanguageFile.h"

namespace quillex {

struct LongLanguage {
    const char* name;    // the language file's name without ".lng"
    const char* letters; // UTF-8, lower case, without spaces
    double stretch;      // each word this many times as long, rounded up
    int32_t charset;     // the file's character set
};

inline const LongLanguage kLongRussian{
    "Russian", "добавитьизображенияпапкуснимокэкранасортировкавверхвнизудалитьочиститьсписокнастройкипросмотрсохранить",
    2.0, 204};
inline const LongLanguage kLongGerman{
    "Deutsch", "ordnerhinzufügenlisteleerensehrlangebeschreibungbildergrößeeinstellungenvorschauüberschriftändern", 1.7,
    langfile::kWesternCharset};

// The length a word of `letters` letters takes in `language`.
inline qsizetype LongWordLength(qsizetype letters, const LongLanguage& language) {
    return qsizetype(std::ceil(double(letters) * language.stretch));
}

// `english` with every word made longer; `next` is where the next word's
// letters start in the language's phrase, carried from text to text.
inline QString LongerText(const QString& english, const LongLanguage& language, qsizetype& next) {
    const QString letters = QString::fromUtf8(language.letters);
    QString longer;
    for (qsizetype at = 0; at < english.size();) {
        if (!english[at].isLetter()) {
            longer += english[at++];
            continue;
        }
        qsizetype end = at;
        while (end < english.size() && english[end].isLetter()) ++end;
        QString word;
        for (qsizetype i = 0; i < LongWordLength(end - at, language); ++i) word += letters[next++ % letters.size()];
        if (english[at].isUpper()) word[0] = word[0].toUpper();
        longer += word;
        at = end;
    }
    return longer;
}

// The bytes of a language file holding every text of `english` made longer,
// entry 0 (the signature) kept; no font face, so the designed fonts stay.
inline std::string LongLanguageFile(const langfile::TextTable& english, const LongLanguage& language) {
    std::vector<langfile::Row> rows{{langfile::KeyLabel(langfile::kSignatureKey), english[langfile::kSignatureKey]}};
    qsizetype next = 0;
    for (int key = langfile::kSignatureKey + 1; key < langfile::kCharsetKey; ++key) {
        if (english[key].empty()) continue;
        const QString longer = LongerText(QString::fromStdString(english[key]), language, next);
        rows.push_back({langfile::KeyLabel(key), longer.toStdString()});
    }
    return langfile::ComposeLanguageFile(rows, language.charset, "");
}

// The texts such a file, made from the English file at `englishFile`, gives
// when read back; an English file that cannot be read gives none.
inline langfile::TextTable LongTranslation(const std::string& englishFile, const LongLanguage& language) {
    langfile::TextTable english;
    langfile::LoadLanguageFile(englishFile, english, langfile::KeyRule::WholeNumber);
    langfile::TextTable longer;
    langfile::LoadLanguageText(LongLanguageFile(english, language), longer, langfile::KeyRule::WholeNumber);
    return longer;
}

} // namespace quillex
