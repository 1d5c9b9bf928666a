#pragma once
// TouchPanelEventScript: a UI panel that relays its pointer and drag events as static events with the pointer's
// screen position (z = 0), after the panel's own scene-bound entries:
//   pointer down -> OnPointerDownHandle, OnDragBeginHandle;  pointer up -> OnDragEndHandle;  drag -> OnDragHandle.
// Begin-drag and end-drag only run the panel's own entries.
#include "engine/core/Behaviour.h"
#include "engine/core/Delegate.h"
#include "engine/ui/EventSystem.h"

class TouchPanelEventScript : public engine::Behaviour,
                              public engine::IPointerDownHandler,
                              public engine::IPointerUpHandler,
                              public engine::IBeginDragHandler,
                              public engine::IDragHandler,
                              public engine::IEndDragHandler {
public:
    static inline engine::Event<engine::Vector3> OnPointerDownHandle;
    static inline engine::Event<engine::Vector3> OnDragHandle;
    static inline engine::Event<engine::Vector3> OnDragEndHandle;
    static inline engine::Event<engine::Vector3> OnDragBeginHandle;

    // The panel's own entries, bound by the scene.
    engine::EventList<> pointerDown, pointerUp, drag, beginDrag, endDrag;

    void OnPointerDown(engine::PointerEventData& e) override;
    void OnPointerUp(engine::PointerEventData& e) override;
    void OnBeginDrag(engine::PointerEventData& e) override { beginDrag.Invoke(); }
    void OnDrag(engine::PointerEventData& e) override;
    void OnEndDrag(engine::PointerEventData& e) override { endDrag.Invoke(); }
};
