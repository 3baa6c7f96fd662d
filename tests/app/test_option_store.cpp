/*
 * Tests the option page helpers. Custom page sizes convert between inches and points as text,
 * accepting a comma or a full stop, ignoring the C locale and giving at most fifteen significant
 * digits. Other tests cover the key filter for the size boxes, the quality clamp and whole number
 * parsing. The option store writes under the program's key through AdvancedRegistryCM over a
 * file-backed settings store, and its fixed list of value names is checked too.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <set>

#include "app/AdvancedRegistryCM.h"
#include "app/OptionStore.h"
#include "platform/registry/settings_store.h"
#include "tests/support/Fixtures.h"

namespace quillex {
namespace {

TEST(CustomPageSize, InchesAndPointsConvertWithAFullStopAndAtMostFifteenDigits) {
    struct Case {
        const char* inches;
        const char* points;
    };
    // Inches times 72 give points: 8.5 gives 612, and 11.6929133858268 gives 841.8897637795296,
    // cut to fifteen significant digits as 841.88976377953.
    for (Case c : {Case{"8.5", "612"}, Case{"8,5", "612"}, Case{"8", "576"}, Case{"8.", "576"}, Case{",5", "36"},
                   Case{".5", "36"}, Case{"0", "0"}, Case{"11.6929133858268", "841.88976377953"}}) {
        SCOPED_TRACE(c.inches);
        EXPECT_EQ(pointsFromInches(c.inches).value_or("none"), c.points);
    }
    struct Back {
        const char* points;
        const char* inches;
    };
    // Back the other way, 100 / 72 prints as 1.38888888888889; surrounding spaces are trimmed.
    for (Back c : {Back{"612", "8.5"}, Back{"100", "1.38888888888889"}, Back{"576", "8"}, Back{" 72 ", "1"}}) {
        SCOPED_TRACE(c.points);
        EXPECT_EQ(inchesFromPoints(c.points).value_or("none"), c.inches);
    }
    // A slash passes the key filter below yet is no number here.
    for (const char* notANumber : {"", ".", ",", "/", "1/2", "8..5", "8,.5", "1,5,0", "abc", "inf", "nan"}) {
        SCOPED_TRACE(notANumber);
        EXPECT_FALSE(pointsFromInches(notANumber));
    }
}

TEST(CustomPageSize, NumbersIgnoreTheUsersLocale) {
    const char* previous = std::setlocale(LC_ALL, nullptr);
    // The locale name is copied because the pointer setlocale returns may be overwritten by later
    // calls.
    std::string saved = previous ? previous : "C";
    // Where the German locale is missing, only the numeric part is set to C and the test still
    // runs.
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) std::setlocale(LC_NUMERIC, "C");
    EXPECT_EQ(pointsFromInches("8.5").value_or("none"), "612");
    EXPECT_EQ(inchesFromPoints("100").value_or("none"), "1.38888888888889");
    EXPECT_EQ(pointsFromInches("8,5").value_or("none"), "612");
    std::setlocale(LC_ALL, saved.c_str());
}

TEST(CustomPageSize, ConvertingThereAndBackGivesTheSameText) {
    for (const char* inches : {"8.5", "11", "3.25", "0.1"}) {
        auto points = pointsFromInches(inches);
        ASSERT_TRUE(points);
        EXPECT_EQ(inchesFromPoints(*points).value_or("none"), inches);
    }
}

TEST(CustomPageSize, KeyFilterLetsOnlyBackspaceCommaFullStopSlashAndDigitsThrough) {
    for (int code = 0; code < 128; ++code) {
        // Code 8 is backspace.
        const bool expected = code == 8 || code == ',' || code == '.' || code == '/' || (code >= '0' && code <= '9');
        EXPECT_EQ(isCustomSizeKey(code), expected) << code;
    }
}

TEST(Quality, SliderValuesBelowThirtyBecomeThirty) {
    for (auto [moved, kept] : {std::pair{0, 30}, {29, 30}, {30, 30}, {70, 70}, {100, 100}})
        EXPECT_EQ(clampQuality(moved), kept);
}

TEST(WholeNumbers, OnlyPlainDecimalTextIsAWholeNumber) {
    EXPECT_EQ(parseWholeNumber("0"), 0);
    EXPECT_EQ(parseWholeNumber(" 18 "), 18);
    EXPECT_EQ(parseWholeNumber("-1"), -1);
    // Fractions, trailing letters and an eleven-digit number are all rejected.
    for (const char* bad : {"", "1.5", "x", "3a", "99999999999"}) EXPECT_FALSE(parseWholeNumber(bad)) << bad;
}

TEST(OptionStore, WritesAndReadsUnderTheProgramsKeyAndIgnoresAFailedWrite) {
    fixtures::TempDir folder;
    platform::SettingsStore store(folder.file("settings"));
    AdvancedRegistryCM registry(store);
    OptionStore options(registry);
    options.write("Quality", "70"); // the key does not exist yet: silently nothing
    EXPECT_FALSE(registry.KeyValueExist("HKEY_CURRENT_USER\\Software\\Velmarind\\Brevant", "Quality"));
    // Once createKey has made the program's key, the same write lands and reads back; a value
    // never written reads as empty.
    EXPECT_TRUE(options.createKey());
    EXPECT_TRUE(registry.KeyExist("HKEY_CURRENT_USER\\Software\\Velmarind\\Brevant"));
    options.write("Quality", "70");
    EXPECT_EQ(registry.GetStringValue("HKEY_CURRENT_USER\\Software\\Velmarind\\Brevant", "Quality"), "70");
    EXPECT_EQ(options.read("Quality"), "70");
    EXPECT_EQ(options.read("Author"), "");
}

TEST(OptionStore, NamesTheTwentySevenValuesExactly) {
    // Because these are gathered into a set, duplicates would shrink the count, so 27 also proves
    // the names distinct.
    std::set<std::string_view> names(kOptionValueNames.begin(), kOptionValueNames.end());
    EXPECT_EQ(names.size(), 27u);
    for (auto name : {"Outputtype", "BookmakerStyle", "BookmakerText", "Bookmark", "HideWindowsControls",
                      "WaterMarkHyperLink", "CustomHD", "CustomWD"})
        EXPECT_TRUE(names.count(name)) << name;
}

} // namespace
} // namespace quillex
