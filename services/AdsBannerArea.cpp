/*
 * Makes room for a banner by moving one anchor edge of a UI rectangle. Awake saves the original
 * anchors and registers the object with AdsManager; SetArea works from those saved values.
 */
#include "services/AdsBannerArea.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/RectTransform.h"

using namespace engine;

void AdsBannerArea::Awake() {
    if (!rectTransform) rectTransform = gameObject->GetComponent<RectTransform>();
    if (rectTransform) {
        anchorMin = rectTransform->anchorMin();
        anchorMax = rectTransform->anchorMax();
    }
    AdsManager::AdsBannerAreaList.push_back(this);
}

void AdsBannerArea::OnEnable() { AdsManager::SetArea(); }

void AdsBannerArea::OnDestroy() {
    auto& list = AdsManager::AdsBannerAreaList;
    // Drops the raw pointer so the list does not keep a destroyed object.
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

void AdsBannerArea::SetArea(float newAnchor, BannerPos bannerPos) {
    if (!rectTransform) rectTransform = gameObject->GetComponent<RectTransform>();
    if (!rectTransform) {
        Log::Error(gameObject->name + " AdsBannerArea rectTransform NULL");
        return;
    }
    switch (bannerPos) {
        case BannerPos::BOTTOM:
            // Offsets the saved anchor, not the current one, so repeated calls do not add up: 0
            // with 0.1 gives 0.1 each time.
            rectTransform->SetAnchorMin({anchorMin.x, anchorMin.y + newAnchor});
            break;
        case BannerPos::TOP:
            rectTransform->SetAnchorMax({anchorMax.x, anchorMax.y - newAnchor});
            break;
        default:
            // Any other position ignores newAnchor and restores both saved anchors.
            rectTransform->SetAnchors(anchorMin, anchorMax);
            break;
    }
}
