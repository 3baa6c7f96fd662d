/*
 * Every operation passes its key path through ParseKeyPath, which splits it at the first backslash
 * into a root name and a sub key and records the root name, its handle and a result. The store
 * calls then receive the root name as text, not the handle, and OnKey keeps the store's result
 * code in lastResult_. Sub keys, value names and written texts cross to the store through the code
 * page first. GetStringValue also limits the value to 255 code-page bytes, cuts it at its first
 * NUL and trims spaces.
 */
#include "app/AdvancedRegistryCM.h"

#include "platform/kernel/kernel.h"
#include "platform/services/services.h"

#include <array>

namespace {

// The index of a name fixes its handle as 0x80000000 plus the index, so the order must stay:
// "HKEY_USERS" at index 3 gives 0x80000003.
constexpr std::array<const char*, 7> kRootNames = {"HKEY_CLASSES_ROOT", "HKEY_CURRENT_USER",     "HKEY_LOCAL_MACHINE",
                                                   "HKEY_USERS",        "HKEY_PERFORMANCE_DATA", "HKEY_CURRENT_CONFIG",
                                                   "HKEY_DYN_DATA"};

// Names and texts cross the store in the code page: what it cannot hold is lost.
std::string ThroughCodePage(const std::string& text) { return platform::AnsiToUtf8(platform::Utf8ToAnsi(text)); }

// Trims only spaces, not tabs or line breaks; all-space or empty text gives empty text.
std::string TrimBlanks(const std::string& text) {
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) {
        return {};
    }
    // The length runs from the first to the last non-space: for "  ab " first is 2 and last is 3,
    // so two characters remain.
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

} // namespace

AdvancedRegistryCM::AdvancedRegistryCM(platform::SettingsStore& store) : store_(store) {}

uint32_t AdvancedRegistryCM::RootKeyFromName(const std::string& name) {
    for (size_t i = 0; i < kRootNames.size(); ++i) {
        if (name == kRootNames[i]) {
            return 0x80000000u + uint32_t(i);
        }
    }
    return 0;
}

bool AdvancedRegistryCM::ParseKeyPath(const std::string& path, std::string& subKey) {
    const size_t slash = path.find('\\');
    lastResult_ = slash == std::string::npos ? 0 : long(slash + 1);
    // A path that passes this test may still fail below. "HKEY_FOO\x" gets no root handle, so it
    // returns false without showing the message.
    if (path.compare(0, 5, "HKEY_") != 0 || path.back() == '\\') {
        platform::services().messageBoxes->Show("Incorrect Format: \n\n" + path, platform::MB_OK, "");
        rootKey_ = 0;
        return false;
    }
    // With no backslash, the whole path is the root and the sub key is empty, so
    // "HKEY_CURRENT_USER" addresses the root itself.
    rootName_ = slash == std::string::npos ? path : path.substr(0, slash);
    // Only the sub key goes through the code page. The root name stays as given, because
    // RootKeyFromName matches it exactly.
    subKey = slash == std::string::npos ? std::string() : ThroughCodePage(path.substr(slash + 1));
    rootKey_ = RootKeyFromName(rootName_);
    return rootKey_ != 0;
}

template <class Call>
bool AdvancedRegistryCM::OnKey(const std::string& path, Call&& call) {
    std::string subKey;
    if (!ParseKeyPath(path, subKey)) {
        return false;
    }
    // The store's own code replaces the one ParseKeyPath left.
    lastResult_ = call(subKey);
    return lastResult_ == platform::ERROR_SUCCESS;
}

bool AdvancedRegistryCM::SetStringValue(std::string sKey, std::string sKeyName, std::string KeyValue) {
    return OnKey(sKey, [&](const std::string& subKey) {
        return store_.SetValue(rootName_, subKey, ThroughCodePage(sKeyName), ThroughCodePage(KeyValue));
    });
}

std::string AdvancedRegistryCM::GetStringValue(std::string sKey, std::string sKeyName) {
    std::string subKey;
    if (!ParseKeyPath(sKey, subKey)) {
        return {};
    }
    std::string stored;
    lastResult_ = store_.QueryValue(rootName_, subKey, ThroughCodePage(sKeyName), &stored);
    if (lastResult_ != platform::ERROR_SUCCESS) {
        return {};
    }
    // The value is read into a buffer of 255 bytes; a longer one does not fit.
    valueLength_ = kReadBufferSize;
    // The length is checked after conversion, so the limit counts code-page bytes: 255 bytes pass
    // and 256 fail.
    std::string bytes = platform::Utf8ToAnsi(stored);
    if (bytes.size() > size_t(kReadBufferSize)) {
        lastResult_ = 234; // more data than the buffer holds
        return {};
    }
    // Anything after an embedded NUL is dropped.
    bytes = bytes.substr(0, bytes.find('\0'));
    valueBuffer_ = platform::AnsiToUtf8(bytes);
    // valueBuffer_ keeps the untrimmed text, and only the returned copy is trimmed.
    return TrimBlanks(valueBuffer_);
}

bool AdvancedRegistryCM::CreateKey(std::string sKey) {
    return OnKey(sKey, [&](const std::string& subKey) { return store_.CreateKey(rootName_, subKey); });
}

bool AdvancedRegistryCM::DeleteKey(std::string Keyname) {
    return OnKey(Keyname, [&](const std::string& subKey) { return store_.DeleteKey(rootName_, subKey); });
}

bool AdvancedRegistryCM::DeleteKeyValue(std::string sKeyName, std::string sValueName) {
    return OnKey(sKeyName, [&](const std::string& subKey) {
        return store_.DeleteValue(rootName_, subKey, ThroughCodePage(sValueName));
    });
}

bool AdvancedRegistryCM::KeyExist(std::string sKey) {
    return OnKey(sKey, [&](const std::string& subKey) { return store_.OpenKey(rootName_, subKey); });
}

bool AdvancedRegistryCM::KeyValueExist(std::string sKey, std::string sKeyName) {
    return OnKey(sKey, [&](const std::string& subKey) {
        // No place for the text is passed, so the result code alone answers.
        return store_.QueryValue(rootName_, subKey, ThroughCodePage(sKeyName), nullptr);
    });
}
