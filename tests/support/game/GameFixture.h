#pragma once
// A whole game on the manual clock: a fresh data folder, the game's scenes, fresh statics and content.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/EngineFixture.h"

namespace testing_support {

class GameTest : public EngineTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // Starts the game from the splash, as the runner does.
    void Launch();
    // Lines of analytics.jsonl whose name is `name`.
    std::vector<std::string> AnalyticsEvents() const;
    // Every JSON line of a log of the services in the data folder ("services.log", "analytics.jsonl"), after
    // the buffered lines are written.
    std::vector<nlohmann::json> JsonLines(const std::string& fileName) const;
    std::string dataDir;

public:
    // When set, SetUp uses this data folder and TearDown leaves it (a run that goes on where another stopped).
    static inline std::string keptDataDir;
};

}  // namespace testing_support
