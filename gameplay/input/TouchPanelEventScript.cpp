#include "gameplay/input/TouchPanelEventScript.h"

using namespace engine;

namespace {
Vector3 At(const PointerEventData& e) { return Vector3(e.position.x, e.position.y, 0); }
}  // namespace

void TouchPanelEventScript::OnPointerDown(PointerEventData& e) {
    pointerDown.Invoke();
    OnPointerDownHandle.Invoke(At(e));
    OnDragBeginHandle.Invoke(At(e));
}

void TouchPanelEventScript::OnPointerUp(PointerEventData& e) {
    pointerUp.Invoke();
    OnDragEndHandle.Invoke(At(e));
}

void TouchPanelEventScript::OnDrag(PointerEventData& e) {
    drag.Invoke();
    OnDragHandle.Invoke(At(e));
}
