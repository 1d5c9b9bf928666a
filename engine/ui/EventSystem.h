#pragma once
// EventSystem: pointers, wheel, text and keys reach the UI here.
//
// A pointer (a finger or the mouse, in screen pixels from the bottom-left) hits the top-most raycast target:
// canvases from the highest sortingOrder down, inside one canvas the last-drawn graphic first; a hidden
// (CanvasGroup.blocksRaycasts false) or clipped (Mask) graphic is skipped, a transparent one is not, so a
// full-screen transparent image is an input-blocking overlay. The event goes to the nearest component up the
// hierarchy from the hit that handles it. Click: pointer up on the object that took the down, with no drag
// begun by another object in between. Drags start once the pointer moved dragThreshold pixels.
//
// Gameplay input asks IsPointerOverUI(fingerId) before it starts a joystick under a button; code that wants
// every finger-down whatever it hits listens to onAnyPointerDown.
#include <string>
#include <vector>

#include "engine/core/Delegate.h"
#include "engine/core/GameObject.h"
#include "engine/math/Math.h"

namespace engine {

class Graphic;

struct PointerEventData {
    int pointerId = 0;  // finger id; -1 the left mouse button
    Vector2 position;   // screen pixels
    Vector2 delta;      // since the last event, pixels
    Vector2 pressPosition;
    Vector2 scrollDelta;                    // wheel: y > 0 away from the user
    GameObject* pointerEnter = nullptr;     // the object hit now
    GameObject* pointerPress = nullptr;     // took the down
    GameObject* pointerDrag = nullptr;      // receives drags
    GameObject* rawPointerPress = nullptr;  // hit at the down, handler or not
    bool dragging = false;
    bool eligibleForClick = false;
    int clickCount = 0;
    bool used = false;
    void Use() { used = true; }
};

// Handler interfaces; a component implements the ones it wants.
struct IPointerDownHandler {
    virtual void OnPointerDown(PointerEventData& e) = 0;
    virtual ~IPointerDownHandler() = default;
};
struct IPointerUpHandler {
    virtual void OnPointerUp(PointerEventData& e) = 0;
    virtual ~IPointerUpHandler() = default;
};
struct IPointerClickHandler {
    virtual void OnPointerClick(PointerEventData& e) = 0;
    virtual ~IPointerClickHandler() = default;
};
struct IPointerEnterHandler {
    virtual void OnPointerEnter(PointerEventData& e) = 0;
    virtual ~IPointerEnterHandler() = default;
};
struct IPointerExitHandler {
    virtual void OnPointerExit(PointerEventData& e) = 0;
    virtual ~IPointerExitHandler() = default;
};
struct IInitializePotentialDragHandler {
    virtual void OnInitializePotentialDrag(PointerEventData& e) = 0;
    virtual ~IInitializePotentialDragHandler() = default;
};
struct IBeginDragHandler {
    virtual void OnBeginDrag(PointerEventData& e) = 0;
    virtual ~IBeginDragHandler() = default;
};
struct IDragHandler {
    virtual void OnDrag(PointerEventData& e) = 0;
    virtual ~IDragHandler() = default;
};
struct IEndDragHandler {
    virtual void OnEndDrag(PointerEventData& e) = 0;
    virtual ~IEndDragHandler() = default;
};
struct IScrollHandler {
    virtual void OnScroll(PointerEventData& e) = 0;
    virtual ~IScrollHandler() = default;
};
// The focused object (an input field) gets text and keys.
enum class UIKey { Backspace, Delete, Left, Right, Home, End, Enter, Escape, Tab };
struct ITextInputHandler {
    virtual void OnTextInput(const std::string& utf8) = 0;      // committed text (keyboard or IME)
    virtual void OnTextComposition(const std::string& utf8) {}  // IME text being composed, not committed
    virtual void OnKey(UIKey key) = 0;
    virtual void OnDeselect() {}
    virtual ~ITextInputHandler() = default;
};

struct RaycastResult {
    GameObject* gameObject = nullptr;
    Graphic* graphic = nullptr;
    int sortingOrder = 0;
    explicit operator bool() const { return gameObject != nullptr; }
};

class EventSystem {
public:
    static inline float dragThreshold = 10.0f;  // pixels

    // ---- feeding (the input module, or tests) ----
    static void PointerDown(int pointerId, Vector2 screen);
    static void PointerMove(int pointerId, Vector2 screen);  // moves and drags; hover for the mouse
    static void PointerUp(int pointerId, Vector2 screen);
    static void Scroll(Vector2 screen, Vector2 delta);
    static void TextInput(const std::string& utf8);
    static void TextComposition(const std::string& utf8);
    // Keys for the focused object; Escape (the hardware back key) also raises onBackKey.
    static void Key(UIKey key);

    // ---- questions ----
    // The top-most raycast target under a screen point (empty when none).
    static RaycastResult Raycast(Vector2 screen);
    static void RaycastAll(Vector2 screen, std::vector<RaycastResult>& out);
    // True when the pointer pressed on the UI and is still down (the finger belongs to the UI).
    static bool IsPointerOverUI(int pointerId);
    // True when a screen point is over a raycast target.
    static bool IsPointerOverGameObject(Vector2 screen) { return (bool)Raycast(screen); }
    static bool IsPointerDown(int pointerId);

    // ---- focus ----
    static GameObject* currentSelectedGameObject();
    static void SetSelectedGameObject(GameObject* go);

    // ---- notifications ----
    static inline Event<int, Vector2> onAnyPointerDown;  // every finger-down, UI or not (id, screen pixels)
    static inline Event<> onBackKey;                     // the hardware back key (Escape)

    // Calls the nearest handler of type H from `go` up; answers the object that handled it.
    template <class H, class F>
    static GameObject* ExecuteHierarchy(GameObject* go, F&& call);
    template <class H>
    static GameObject* GetEventHandler(GameObject* go);

    // ---- engine internals ----
    static void Reset();  // forgets pointers and focus (engine start and shutdown)
    static void CancelPointers();
};

template <class H>
GameObject* EventSystem::GetEventHandler(GameObject* go) {
    for (Transform* t = go ? go->transform : nullptr; t; t = t->parent()) {
        for (Component* c : t->gameObject->components())
            if (!c->IsDestroyed() && c->isActiveAndEnabled() && dynamic_cast<H*>(c)) return t->gameObject;
    }
    return nullptr;
}

template <class H, class F>
GameObject* EventSystem::ExecuteHierarchy(GameObject* go, F&& call) {
    GameObject* target = GetEventHandler<H>(go);
    if (!target) return nullptr;
    Ref<GameObject> keep(target);
    // Copy: a handler may add or remove components.
    std::vector<Component*> comps = target->components();
    for (Component* c : comps) {
        if (!keep) break;
        if (c->IsDestroyed() || !c->isActiveAndEnabled()) continue;
        if (H* h = dynamic_cast<H*>(c)) call(*h);
    }
    return target;
}

}  // namespace engine
