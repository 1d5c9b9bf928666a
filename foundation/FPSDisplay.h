#pragma once
// FPSDisplay: shows the FPSCounter on the same object on four labels (highest, average, lowest, current) as two
// digits, optionally coloured by the first band whose minimum the value reaches.
#include <array>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/ui/Text.h"
#include "foundation/FPSCounter.h"

class FPSDisplay : public engine::Behaviour {
public:
    struct FPSColor {
        engine::Color color;
        int minimumFPS = 0;
    };

    bool updateColor = false;
    engine::Text* highestFPSLabel = nullptr;
    engine::Text* averageFPSLabel = nullptr;
    engine::Text* lowestFPSLabel = nullptr;
    engine::Text* currentFPSLabel = nullptr;
    std::vector<FPSColor> coloring;            // best band first: the first whose minimumFPS the value reaches wins
    Plovis::FPSCounter* fpsCounter = nullptr;  // the one on the same object, taken at creation

    static const std::array<std::string, 100> stringsFrom00To99;

    // The value clamped to 0..99, as two digits.
    void Display(engine::Text* label, int fps);

protected:
    void Awake() override;
    void LateUpdate() override;
};
