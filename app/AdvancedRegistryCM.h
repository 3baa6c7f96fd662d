// Reads and writes string values of the settings store and creates, deletes
// and tests keys and values, each named by a full key path that begins with a
// root name such as "HKEY_CURRENT_USER". Failures show only in the result.
#pragma once

#include "platform/registry/settings_store.h"

#include <cstdint>
#include <string>

class AdvancedRegistryCM {
public:
    explicit AdvancedRegistryCM(platform::SettingsStore& store = platform::SettingsStore::User());

    void SetDisplayErrorMsg(bool vNewValue) { displayErrorMsg_ = vNewValue; }

    // Writes a string value into an existing key; never creates the key.
    bool SetStringValue(std::string sKey, std::string sKeyName, std::string KeyValue);
    // The value with its surrounding blanks removed; empty text when it is
    // missing or takes more than 255 bytes in the code page.
    std::string GetStringValue(std::string sKey, std::string sKeyName);
    bool CreateKey(std::string sKey);
    // Refused for a key that has sub keys.
    bool DeleteKey(std::string Keyname);
    bool DeleteKeyValue(std::string sKeyName, std::string sValueName);
    bool KeyExist(std::string sKey);
    bool KeyValueExist(std::string sKey, std::string sKeyName);

    // The root handle a name selects: 0x80000000 for "HKEY_CLASSES_ROOT" to
    // 0x80000006 for "HKEY_DYN_DATA"; 0 for any other name (case counts).
    static uint32_t RootKeyFromName(const std::string& name);

private:
    // Splits a key path into its root and sub key. Shows the format message
    // for a path not starting "HKEY_" or ending in "\"; false when no root results.
    bool ParseKeyPath(const std::string& path, std::string& subKey);
    // Runs `call(subKey)` on the store for a key path ParseKeyPath accepts and
    // keeps its result; true when the store succeeded.
    template <class Call>
    bool OnKey(const std::string& path, Call&& call);

    static constexpr int kReadBufferSize = 255;

    platform::SettingsStore& store_;
    int32_t valueLength_ = 0;
    bool displayErrorMsg_ = true;
    uint32_t rootKey_ = 0;
    std::string rootName_;
    long lastResult_ = 0;
    std::string valueBuffer_;
};
