// The registry class over a store in a temporary folder.
#include "app/AdvancedRegistryCM.h"

#include "tests/support/FakeServices.h"
#include "tests/support/Fixtures.h"

#include <gtest/gtest.h>

using platform::SettingsStore;

namespace {

// The key path used throughout, built from a predefined root name and backslash-separated subkeys.
const std::string kKey = "HKEY_CURRENT_USER\\Software\\Velmarind\\Brevant";

// Members are built in declaration order. The temporary folder must exist before the store is
// built inside it, and the store before the registry that uses it. FakeServices records any
// message boxes.
class RegistryClass : public ::testing::Test {
protected:
    fixtures::TempDir dir_;
    fixtures::FakeServices services_;
    SettingsStore store_{dir_.path() / "settings"};
    AdvancedRegistryCM registry_{store_};
};

// A value write fails until its key exists, and CreateKey makes the keys on the way. Key and value
// names compare without regard to case, and values can sit directly on a root key. None of this
// shows a message.
TEST_F(RegistryClass, WritesIntoExistingKeysOnly) {
    EXPECT_FALSE(registry_.SetStringValue(kKey, "Quality", "70"));
    EXPECT_FALSE(registry_.KeyExist(kKey));
    EXPECT_TRUE(registry_.CreateKey(kKey)); // with the keys on the way
    EXPECT_TRUE(registry_.CreateKey(kKey)); // an existing key opens
    EXPECT_TRUE(registry_.KeyExist("HKEY_CURRENT_USER\\software\\VELMARIND"));
    EXPECT_TRUE(registry_.SetStringValue(kKey, "Quality", "70"));
    EXPECT_EQ(registry_.GetStringValue("HKEY_CURRENT_USER\\SOFTWARE\\velmarind\\brevant", "QUALITY"), "70");
    EXPECT_TRUE(registry_.KeyValueExist(kKey, "quality"));
    EXPECT_FALSE(registry_.KeyValueExist(kKey, "Other"));
    EXPECT_TRUE(registry_.SetStringValue("HKEY_CURRENT_USER", "AtTheRoot", "r")); // the root key itself
    EXPECT_EQ(registry_.GetStringValue("HKEY_CURRENT_USER", "AtTheRoot"), "r");
    EXPECT_TRUE(services_.messageBoxes.shown.empty());
}

// A value that fills the 255-byte buffer reads back whole; one byte more reads as empty, though
// the value stays stored. Bytes are counted in the code page, so the two-byte é counts once.
// Spaces are trimmed but tabs are kept, and a character outside the code page reads back as "?".
TEST_F(RegistryClass, ReadsThroughA255ByteBufferAndTrimsBlanks) {
    ASSERT_TRUE(registry_.CreateKey(kKey));
    struct Case {
        const char* name;
        std::string stored;
        std::string read;
    };
    const std::string e9 = "\xC3\xA9"; // one byte in the code page
    const Case cases[] = {
        {"plain", "A4", "A4"},
        {"blanksAround", "  A 4  ", "A 4"},
        {"blanksOnly", "    ", ""},
        {"empty", "", ""},
        {"exactly255", std::string(255, 'x'), std::string(255, 'x')},
        {"256", std::string(256, 'x'), ""},
        {"255InTheCodePage", std::string(254, 'x') + e9, std::string(254, 'x') + e9},
        {"256InTheCodePage", std::string(255, 'x') + e9, ""},
        {"tabsStay", "\tx\t", "\tx\t"},
        {"notInTheCodePage", "a\xE6\x97\xA5", "a?"},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(registry_.SetStringValue(kKey, c.name, c.stored)) << c.name;
        EXPECT_EQ(registry_.GetStringValue(kKey, c.name), c.read) << c.name;
        EXPECT_TRUE(registry_.KeyValueExist(kKey, c.name)) << c.name; // written whole
    }
    EXPECT_EQ(registry_.GetStringValue(kKey, "missing"), "");
    EXPECT_EQ(registry_.GetStringValue(kKey + "\\Missing", "plain"), "");
}

// A malformed path shows "Incorrect Format" with MB_OK and an empty title on each of the four
// calls. Malformed here means no upper-case HKEY_ start, a bare HKEY, a trailing backslash, or no
// root at all. A well-formed path with an unknown root fails silently. No store file is ever
// created.
TEST_F(RegistryClass, ChecksThePathFormat) {
    struct Case {
        std::string path;
        bool message;
    };
    const Case cases[] = {
        {"", true},
        {"HKEY", true},
        {"hkey_current_user\\Software", true},
        {"HKEY_CURRENT_USER\\Software\\", true},
        {"Software\\Velmarind", true},
        {"HKEY_NOWHERE\\Software", false},      // the right form, but no root: skipped silently
        {"HKEY_current_user\\Software", false}, // root names compare exactly
    };
    for (const Case& c : cases) {
        services_.messageBoxes.shown.clear();
        EXPECT_FALSE(registry_.CreateKey(c.path)) << c.path;
        EXPECT_FALSE(registry_.SetStringValue(c.path, "v", "x")) << c.path;
        EXPECT_EQ(registry_.GetStringValue(c.path, "v"), "") << c.path;
        EXPECT_FALSE(registry_.KeyExist(c.path)) << c.path;
        ASSERT_EQ(services_.messageBoxes.shown.size(), c.message ? 4u : 0u) << c.path;
        if (c.message) {
            EXPECT_EQ(services_.messageBoxes.shown[0].prompt, "Incorrect Format: \n\n" + c.path);
            EXPECT_EQ(services_.messageBoxes.shown[0].style, platform::MB_OK);
            EXPECT_EQ(services_.messageBoxes.shown[0].title, "");
        }
    }
    EXPECT_FALSE(std::filesystem::exists(dir_.path() / "settings")); // nothing written
}

// A key that still has a subkey cannot be deleted. Deleting a value ignores case, and deleting it
// again fails because it is gone.
TEST_F(RegistryClass, DeletesValuesAndLeafKeys) {
    ASSERT_TRUE(registry_.CreateKey(kKey + "\\Sub"));
    ASSERT_TRUE(registry_.SetStringValue(kKey, "v", "1"));
    EXPECT_FALSE(registry_.DeleteKey(kKey)); // it has a sub key
    EXPECT_TRUE(registry_.DeleteKeyValue(kKey, "V"));
    EXPECT_FALSE(registry_.DeleteKeyValue(kKey, "v"));
    EXPECT_TRUE(registry_.DeleteKey(kKey + "\\sub"));
    EXPECT_TRUE(registry_.DeleteKey(kKey));
    EXPECT_FALSE(registry_.KeyExist(kKey));
}

// The seven root names map to the predefined handle values 0x80000000 to 0x80000006 in the order
// listed. A case variant or an incomplete name gives 0.
TEST(RegistryRoots, SelectThePredefinedHandles) {
    const std::pair<const char*, uint32_t> cases[] = {{"HKEY_CLASSES_ROOT", 0x80000000u},
                                                      {"HKEY_CURRENT_USER", 0x80000001u},
                                                      {"HKEY_LOCAL_MACHINE", 0x80000002u},
                                                      {"HKEY_USERS", 0x80000003u},
                                                      {"HKEY_PERFORMANCE_DATA", 0x80000004u},
                                                      {"HKEY_CURRENT_CONFIG", 0x80000005u},
                                                      {"HKEY_DYN_DATA", 0x80000006u},
                                                      {"HKEY_Current_User", 0u},
                                                      {"HKEY_", 0u}};
    for (const auto& [name, handle] : cases) {
        EXPECT_EQ(AdvancedRegistryCM::RootKeyFromName(name), handle) << name;
    }
}

} // namespace
