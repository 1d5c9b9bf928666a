/*
 * Builds notification templates and works out when they fire, with fireTime passing the wall clock
 * to FireTimeFrom.
 */
#include "services/NotiItem.h"

#include <nlohmann/json.hpp>

using engine::DateTime;

NotiItem::NotiItem(std::string id_, std::string title_, std::string description_)
    : id(std::move(id_)), title(std::move(title_)), description(std::move(description_)) {}

NotiItem::NotiItem(std::string id_, std::string title_, std::string description_, const nlohmann::json& data_)
    : NotiItem(std::move(id_), std::move(title_), std::move(description_)) {
    data = data_.dump();
}

DateTime NotiItem::fireTime() const { return FireTimeFrom(DateTime::Now()); }

DateTime NotiItem::FireTimeFrom(DateTime now) const {
    // One relative field above 0 is enough to ignore the day fields: minute 1 and second 30 give
    // now plus 90 seconds.
    DateTime at = fireInMinute > 0 || fireInSecond > 0
                      ? now.AddSeconds(60.0 * fireInMinute + fireInSecond)
                      : now.Date().AddDays(addDay).AddHours(addHour).AddMinutes(addMinute);
    // At 10:00, addHour 9 gives 9:00 tomorrow.
    if (at < now) at = at.AddDays(1);
    return at;
}
