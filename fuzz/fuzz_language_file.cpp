// Feeds arbitrary bytes to the language-file reader under both key rules.
#include "langfile/LanguageFile.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    for (langfile::KeyRule rule : {langfile::KeyRule::WholeNumber, langfile::KeyRule::RoundFraction}) {
        langfile::TextTable table;
        langfile::LoadLanguageText(bytes, table, rule);
    }
    return 0;
}
