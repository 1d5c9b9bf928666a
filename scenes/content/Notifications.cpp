/*
 * Builds the set of local notifications that call a player back after leaving, each with several
 * wordings and its own timing. NotificationTemplates goes through Template for the shared fields,
 * then sets the delay on each item before copying it into the list. Nothing is scheduled here: the
 * caller gets a fresh list by value and may change it freely.
 */
#include "scenes/content/Notifications.h"

namespace {

// Takes both lists by value so they can be moved into the item. Each needs at least one entry,
// because front() on an empty vector is undefined.
NotiItem Template(const char* id, std::vector<std::string> titles, std::vector<std::string> descriptions) {
    NotiItem item;
    item.id = id;
    // The first wording doubles as the default title and description. It has to be copied before
    // the moves below, which leave the source vectors without their contents.
    item.title = titles.front();
    item.description = descriptions.front();
    item.titles = std::move(titles);
    item.descriptions = std::move(descriptions);
    item.iconSmall = "icon_small";
    item.iconLarge = "icon_large";
    return item;
}

}  // namespace

std::vector<NotiItem> NotificationTemplates() {
    std::vector<NotiItem> list;

    // Two hours after leaving: the round the player walked away from.
    NotiItem soon = Template("come_back",
                             {"One more round?", "The arena is waiting", "Your rivals are warming up"},
                             {"The doll has turned its back. Run for the line while the light is green!",
                              "A fresh crowd just lined up. Can you be the last one standing?",
                              "Win a round to unlock the next mini-game."});
    // Set before push_back, since the list stores a copy and later changes to the local item would
    // not reach it.
    soon.fireInMinute = 120;
    list.push_back(soon);

    // Every evening at seven.
    NotiItem evening = Template("evening",
                                {"Evening games have started", "Game night!"},
                                {"Bank some coins before the day is out.",
                                 "Tonight's players are in. Show them how it is done."});
    // Hours are on a 24-hour clock, so 19 is seven in the evening. No addDay is set here, unlike
    // the two items below.
    evening.addHour = 19;
    list.push_back(evening);

    // The next morning at nine.
    NotiItem morning = Template("next_morning",
                                {"Good morning, player", "A new day, a new game"},
                                {"Your coins are where you left them. Come and earn some more.",
                                 "Green light! Today's first round is yours."});
    morning.addDay = 1;
    morning.addHour = 9;
    list.push_back(morning);

    // Three days later at noon, for a player who has not come back.
    NotiItem missed = Template("missed_you",
                               {"We kept your place", "Still in the game?"},
                               {"New rounds are waiting, and so is the crowd.",
                                "Come back and see how far you get this time."});
    missed.addDay = 3;
    missed.addHour = 12;
    list.push_back(missed);
    return list;
}
