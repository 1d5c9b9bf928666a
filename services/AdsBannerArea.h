#pragma once
// AdsBannerArea: keeps a UI rectangle clear of the banner ad by moving one anchor inward by the banner's share of
// the canvas height; with no banner the rectangle's own anchors come back. AdsManager applies it to every area.
#include "engine/core/Behaviour.h"
#include "engine/math/Vector.h"
#include "services/AdsManager.h"

namespace engine {
class RectTransform;
}

class AdsBannerArea : public engine::Behaviour {
public:
    engine::Ref<engine::RectTransform> rectTransform;  // none: the rectangle of this object
    engine::Vector2 anchorMin, anchorMax;              // the rectangle's own anchors, taken at creation

    // `newAnchor`: banner height / canvas height. Each call starts from the remembered anchors.
    void SetArea(float newAnchor, BannerPos bannerPos);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;
};
