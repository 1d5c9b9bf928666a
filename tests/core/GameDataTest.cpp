// The save record read from outside input: out-of-range numbers are repaired, never wrapped or written back in a
// form the reader refuses.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>

#include "core/GameData.h"

using namespace engine;
using nlohmann::json;

namespace {

GameData ReadUserFields(const std::string& fields) {
    return SaveFormat<GameData>::Read(json::parse("{\"user\":{" + fields + "}}"), 1);
}

TEST(GameDataRecord, NumbersOutOfTheirFieldsRangeAreRepairedNotWrapped) {
    const int64_t i64max = std::numeric_limits<int64_t>::max();
    auto coin = [](const UserData& u) -> int64_t { return u.coin; };
    struct Case {
        const char* field;
        int64_t (*get)(const UserData&);
        int64_t expected;
    } ints[] = {
        {"\"coin\":2147483648", coin, INT_MAX},  // a legal balance at the type's end: the next change resets it
        {"\"coin\":18446744073709551615", coin, INT_MAX},
        {"\"coin\":-5", coin, 0},
        {"\"coin\":2000000001", coin, 2000000001},
        {"\"level\":-3", [](const UserData& u) -> int64_t { return u.level; }, 0},
        {"\"level\":4294967296", [](const UserData& u) -> int64_t { return u.level; }, INT_MAX},
        {"\"session\":-2147483649", [](const UserData& u) -> int64_t { return u.session; }, 0},
        {"\"loseStreak\":9223372036854775807", [](const UserData& u) -> int64_t { return u.loseStreak; }, INT_MAX},
        // 64-bit counters against their own range
        {"\"totalPlay\":9223372036854775808", [](const UserData& u) { return u.totalPlay; }, i64max},
        {"\"totalPlay\":4294967296", [](const UserData& u) { return u.totalPlay; }, 4294967296},
        {"\"totalTimePlay\":-1", [](const UserData& u) { return u.totalTimePlay; }, 0},
        {"\"limitedDateTime\":18446744073709551615", [](const UserData& u) { return u._limitedDateTime; }, i64max},
    };
    for (const Case& c : ints) EXPECT_EQ(c.get(*ReadUserFields(c.field).user), c.expected) << c.field;
    // Floats the type cannot hold take the value their getter's rule gives; so does the null an older build
    // wrote for one.
    for (const char* field : {"\"scaleCoin\":1e300", "\"scaleCoin\":-1e300", "\"scaleCoin\":null"})
        EXPECT_EQ(ReadUserFields(field).user->_scaleCoin, 1.0f) << field;
    EXPECT_EQ(ReadUserFields("\"scaleCoin\":1.5").user->_scaleCoin, 1.5f);
    EXPECT_EQ(ReadUserFields("\"limitedPassTimeCountDown\":null").user->limitedPassTimeCountDown, 0.0);

    // Progress entries too.
    GameData d = SaveFormat<GameData>::Read(
        json::parse(R"({"scenes":[{"id":"a","count":-4,"complete":4294967296,"unlockPay":-1}]})"), 1);
    ASSERT_EQ(d.scenes.size(), 1u);
    EXPECT_EQ(d.scenes[0]->count, 0);
    EXPECT_EQ(d.scenes[0]->complete, INT_MAX);
    EXPECT_EQ(d.scenes[0]->unlockPay, 0);

    // A field of the wrong type still refuses the record: a file we wrote never holds one.
    for (const char* field : {"\"coin\":\"5\"", "\"coin\":1.5", "\"scaleCoin\":\"1\"", "\"isNew\":1"})
        EXPECT_THROW(ReadUserFields(field), std::exception) << field;
}

TEST(GameDataRecord, ANonFiniteFloatIsWrittenAsTheValueItRepairsTo) {
    GameData d;
    d.user->_scaleCoin = std::numeric_limits<float>::infinity();
    d.user->limitedPassTimeCountDown = std::nan("");
    json out = json::object();
    SaveFormat<GameData>::Write(out, d);
    EXPECT_EQ(out["user"]["scaleCoin"], 1.0);
    EXPECT_EQ(out["user"]["limitedPassTimeCountDown"], 0.0);
    EXPECT_NO_THROW(SaveFormat<GameData>::Read(json::parse(out.dump()), 1));
}

}  // namespace
