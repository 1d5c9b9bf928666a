#pragma once
// NotiItem: one local-notification template. It fires either a relative time after the game is left
// (fireInMinute, fireInSecond) or at a time of day (addDay, addHour, addMinute from today's midnight); a time
// already past moves to the next day. With alternatives in `titles` or `descriptions` NotifiManager picks one
// at random each time it schedules the template.
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/platform/DateTime.h"

struct NotiItem {
    std::string id;
    std::string title;
    std::vector<std::string> titles;
    std::string description;
    std::vector<std::string> descriptions;
    std::string iconSmall;  // empty: "icon_small"
    std::string iconLarge;  // empty: "icon_large"
    std::string data;       // handed to the game when the user opens the notification; empty: none
    int addDay = 0, addHour = 0, addMinute = 0;
    int fireInMinute = 0, fireInSecond = 0;

    NotiItem() = default;
    NotiItem(std::string id, std::string title, std::string description);
    // `data` is kept as its JSON text.
    NotiItem(std::string id, std::string title, std::string description, const nlohmann::json& data);

    engine::DateTime fireTime() const;                       // from the wall clock's now
    engine::DateTime FireTimeFrom(engine::DateTime now) const;  // `now` local; the result is local too
};
