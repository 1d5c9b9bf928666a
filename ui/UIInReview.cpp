/*
 * Reads the review flag once per enable, so a later change waits for the next one; null entries
 * are skipped.
 */
#include "ui/UIInReview.h"

#include "core/GameUIManager.h"

using namespace engine;

void UIInReview::OnEnable() {
    const bool review = GameUIManager::InReview;
    for (const Ref<GameObject>& go : hideInReivew)
        if (go) go->SetActive(!review);
    for (const Ref<GameObject>& go : showInReivew)
        if (go) go->SetActive(review);
}
