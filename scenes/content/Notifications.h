#pragma once
// The local-notification templates the main scene schedules when the player leaves the game.
#include <vector>

#include "services/NotiItem.h"

std::vector<NotiItem> NotificationTemplates();
