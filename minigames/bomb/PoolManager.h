#pragma once
// PoolManager: holds the template of the bomb arena's nav-agent bots (one per scene) and makes copies of it.
#include "foundation/Singleton.h"

namespace PlovisMiniGame {

class BotBrain;

class PoolManager : public Singleton<PoolManager> {
public:
    engine::Ref<BotBrain> botPrefab;  // editor-set: the bot template (may be inactive)

    // A new, active copy of the template; null without a manager or a template.
    static BotBrain* GetBot();
};

}  // namespace PlovisMiniGame
