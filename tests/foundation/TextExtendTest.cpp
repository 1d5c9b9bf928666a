/*
 * Checks number formatting by pattern and the casing of UTF-8 text, each from a table of inputs
 * and expected results.
 */
#include <gtest/gtest.h>

#include "foundation/TextExtend.h"

TEST(TextExtendNumbers, PatternsLikeTheSlidersUse) {
    struct Case {
        const char* pattern;
        double value;
        const char* shown;
    };
    // Halves round away from zero: 0.25 shows as 0.3 and -1.25 as -1.3. A lone # shows nothing for
    // 0, and % multiplies by 100.
    const Case cases[] = {
        {"#0.0", 25, "25.0"},
        {"#0.0", 0.25, "0.3"},
        {"#0.0", 0.04, "0.0"},
        {"#0.0", -1.25, "-1.3"},
        {"0.##", 0.5, "0.5"},
        {"0.##", 2, "2"},
        {"00", 7, "07"},
        {"#", 0, ""},
        {"#,0", 1200, "1,200"},
        {"#,0", 999, "999"},
        {"#,0", 1234567, "1,234,567"},
        {"0%", 0.25, "25%"},
        {"#0 'pts'", 12, "12 pts"},
        {"x#0", 3, "x3"},
        {"", 0.25, "0.25"},
        {"", 100, "100"},
        {"#0.0;(#0.0)", 2, "2.0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TextExtend::FormatNumber(c.value, c.pattern), c.shown) << c.pattern << " " << c.value;
}

TEST(TextExtendCase, UpperAndLowerCoverTheTablesScripts) {
    struct Case {
        const char* text;
        const char* upper;
        const char* lower;
    };
    // Upper case can be longer than its source, as ß becomes SS, and scripts without case stay as
    // they are. The broken-byte strings are split after \xff because the b would otherwise be read
    // as another hex digit.
    const Case cases[] = {
        {"Mini games", "MINI GAMES", "mini games"},
        {"Éliminé", "ÉLIMINÉ", "éliminé"},
        {"Schließen", "SCHLIESSEN", "schließen"},
        {"Chiến thắng! Đóng", "CHIẾN THẮNG! ĐÓNG", "chiến thắng! đóng"},
        {"Ư ơ", "Ư Ơ", "ư ơ"},
        {"Звук ёлка", "ЗВУК ЁЛКА", "звук ёлка"},
        {"Ελλάδα", "ΕΛΛΆΔΑ", "ελλάδα"},
        {"Łódź", "ŁÓDŹ", "łódź"},
        {"小游戏 ミニゲーム 미니 게임", "小游戏 ミニゲーム 미니 게임", "小游戏 ミニゲーム 미니 게임"},
        {"a\xff"
         "b",
         "A\xff"
         "B",
         "a\xff"
         "b"},  // a broken byte passes unchanged
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TextExtend::ToUpper(c.text), c.upper) << c.text;
        EXPECT_EQ(TextExtend::ToLower(c.text), c.lower) << c.text;
    }
}
