#pragma once
// UIInReview: objects shown only in a build under store review, and objects hidden then; set at each enable.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"

class UIInReview : public engine::Behaviour {
public:
    std::vector<engine::Ref<engine::GameObject>> hideInReivew;  // active exactly when not in review
    std::vector<engine::Ref<engine::GameObject>> showInReivew;  // active exactly when in review

protected:
    void OnEnable() override;
};
