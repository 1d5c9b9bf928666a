#pragma once
// UITextEffectManager: floating UI texts from a pool: a text pops in at a point, rises, fades out and goes back
// to the pool.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/ui/Text.h"

class UITextEffectManager : public engine::Behaviour {
public:
    engine::Text* text = nullptr;  // the template; deactivated once the pool is made
    int defaultFontSize = 28;
    float moveYOffset = 60;       // canvas units the text rises
    float timeAnimation = 0.25f;  // seconds of the whole effect
    int initialPoolSize = 10;

    // startPos in canvas units (x, y); a font size of 0 takes defaultFontSize. Answers the text shown.
    engine::Text* DoAnimation(const std::string& content, engine::Color color, engine::Vector3 startPos, int fontSize) {
        return DoAnimation(content, color, startPos, moveYOffset, timeAnimation, fontSize);
    }
    engine::Text* DoAnimation(const std::string& content, engine::Color color, engine::Vector3 startPos,
                              float moveYOffset, float timeAnimation, int fontSize);

protected:
    void Start() override;
};
