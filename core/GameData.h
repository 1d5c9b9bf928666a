#pragma once
// The save record: the user record and the saved progress of characters and scenes.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/SaveData.h"
#include "core/UserData.h"

class GameData {
public:
    std::shared_ptr<UserData> user = std::make_shared<UserData>();
    std::vector<std::shared_ptr<SaveData>> characters;
    std::vector<std::shared_ptr<SaveData>> scenes;
};

#include <nlohmann/json_fwd.hpp>

template <class T>
struct SaveFormat;

// The save file's record: the known fields only. Reading checks every type and throws on a mistyped field, so
// a damaged record is refused whole; a number outside its field's range is repaired (integers held to the
// field's range, a float out of range given the value its getter's rule gives); absent fields keep their
// defaults. Writing never produces a value the reader would refuse.
template <>
struct SaveFormat<GameData> {
    static constexpr const char* kind = "GameData";
    static constexpr int version = 1;
    static void Write(nlohmann::json& out, const GameData& data);
    static GameData Read(const nlohmann::json& in, int version);
};
