/*
 * Deactivates the editor-assigned object on waking; an unset reference is skipped.
 */
#include "services/GameAnalyticsHelper.h"

#include "engine/core/GameObject.h"

void GameAnalyticsHelper::Awake() {
    if (gameAnalytics) gameAnalytics->SetActive(false);
}
