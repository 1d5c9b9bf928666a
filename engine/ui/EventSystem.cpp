/*
 * Turns pointer, scroll, text and key input into calls on handler interfaces of the objects
 * concerned. A pointer position is tested against the canvas elements from the topmost down, and
 * the first hit decides who gets the event. Each pointer id keeps its state from down through move
 * to up, which is how clicks, drags and hover are told apart. Text and keys go to the selected
 * object instead. Handlers may call back into this code, so pointer entries are looked up again
 * between steps.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>

#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"

namespace engine {

namespace {

struct Pointer {
    bool down = false;
    bool overUI = false;  // the down landed on a raycast target
    PointerEventData data;
    // drag is only a candidate from the press on; data.dragging tells whether the drag has begun.
    // raw is the object hit, while press may be another object that handles it.
    Ref<GameObject> press, drag, enter, raw;
};

struct EventState {
    std::vector<std::pair<int, Pointer>> pointers;
    Ref<GameObject> selected;
    uint64_t updatedVersion = 0;
};

EventState& E() {
    static EventState e;
    return e;
}

// Creates the entry on first use. Adding an id can move the vector's contents and CancelPointers
// empties it, so a reference lasts only until then.
Pointer& GetPointer(int id) {
    for (auto& [k, p] : E().pointers)
        if (k == id) return p;
    E().pointers.push_back({id, Pointer{}});
    return E().pointers.back().second;
}

// Handlers see plain pointers in the event data, so these are copied from the refs before handlers
// are called.
void Sync(Pointer& p) {
    p.data.pointerPress = p.press.get();
    p.data.pointerDrag = p.drag.get();
    p.data.pointerEnter = p.enter.get();
    p.data.rawPointerPress = p.raw.get();
}

// Layout and rectangles must be current before a hit test.
void EnsureUpdated() {
    if (E().updatedVersion != UIVersion::value) {
        UISystem::Update();
        // Taken after the update, so bumps made during layout do not force another update on the
        // next hit test.
        E().updatedVersion = UIVersion::value;
    }
}

// The element comes from the last update, so the graphic's own switches are read afresh. The clip
// is tested in canvas space, the rect in local space. As toCanvas includes the perspective scale,
// an enlarged element is hit where it is drawn.
bool HitElement(const Canvas::Element& e, Vector2 canvasPoint) {
    Graphic* g = e.graphic;
    if (!g->raycastTarget || g->IsDestroyed() || !g->isActiveAndEnabled()) return false;
    // Groups are asked now: their switches are plain fields that mark nothing dirty.
    if (!GroupState::Of(g->gameObject).blocksRaycasts) return false;
    if (e.clip.width >= 0 && !e.clip.Contains(canvasPoint)) return false;
    Vector2 local = e.toCanvas.Inverse().Apply(canvasPoint);
    Rect r = g->rectTransform()->rect();
    return local.x >= r.xMin() && local.x <= r.xMax() && local.y >= r.yMin() && local.y <= r.yMax();
}

void UpdateEnter(Pointer& p, GameObject* hit) {
    if (p.enter.get() == hit) return;
    GameObject* old = p.enter.get();
    // Stored before the handlers run, so both the exit and the enter handler find the new object
    // in pointerEnter.
    p.enter = hit;
    Sync(p);
    if (old)
        EventSystem::ExecuteHierarchy<IPointerExitHandler>(old,
                                                           [&](IPointerExitHandler& h) { h.OnPointerExit(p.data); });
    if (hit)
        EventSystem::ExecuteHierarchy<IPointerEnterHandler>(hit,
                                                            [&](IPointerEnterHandler& h) { h.OnPointerEnter(p.data); });
}

}  // namespace

// Collects every hit, topmost first, by walking layers and elements against the draw order.
void EventSystem::RaycastAll(Vector2 screen, std::vector<RaycastResult>& out) {
    out.clear();
    EnsureUpdated();
    const auto& layers = UISystem::canvases();
    for (size_t li = layers.size(); li-- > 0;) {
        Canvas* c = layers[li];
        float s = c->scaleFactor_ > 0 ? c->scaleFactor_ : 1;
        Vector2 cp = screen / s;
        for (size_t i = c->elements.size(); i-- > 0;) {
            const Canvas::Element& e = c->elements[i];
            if (HitElement(e, cp)) out.push_back({e.graphic->gameObject, e.graphic, c->sortingOrder()});
        }
    }
}

// The same walk as RaycastAll, ended at the first hit; an empty result means nothing was hit.
RaycastResult EventSystem::Raycast(Vector2 screen) {
    EnsureUpdated();
    const auto& layers = UISystem::canvases();
    for (size_t li = layers.size(); li-- > 0;) {
        Canvas* c = layers[li];
        float s = c->scaleFactor_ > 0 ? c->scaleFactor_ : 1;
        Vector2 cp = screen / s;
        for (size_t i = c->elements.size(); i-- > 0;) {
            const Canvas::Element& e = c->elements[i];
            if (HitElement(e, cp)) return {e.graphic->gameObject, e.graphic, c->sortingOrder()};
        }
    }
    return {};
}

void EventSystem::PointerDown(int id, Vector2 screen) {
    Pointer& p = GetPointer(id);
    // A second down without an up first ends the old press at its last known position, so its
    // handlers still get their up and end-drag calls.
    if (p.down) PointerUp(id, p.data.position);
    Pointer& q = GetPointer(id);
    q.data = PointerEventData{};
    q.data.pointerId = id;
    q.data.position = q.data.pressPosition = screen;
    q.down = true;
    RaycastResult hit = Raycast(screen);
    q.overUI = (bool)hit;
    onAnyPointerDown.Invoke(id, screen);
    GameObject* go = hit.gameObject;
    UpdateEnter(q, go);
    q.raw = go;
    q.data.eligibleForClick = true;
    Sync(q);
    GameObject* pressed =
        ExecuteHierarchy<IPointerDownHandler>(go, [&](IPointerDownHandler& h) { h.OnPointerDown(q.data); });
    // If nothing took the down, the object that would take the click counts as pressed, so
    // click-only objects work too.
    if (!pressed) pressed = GetEventHandler<IPointerClickHandler>(go);
    Pointer& r = GetPointer(id);
    r.press = pressed;
    // A press elsewhere takes the focus away from an input field.
    GameObject* sel = E().selected.get();
    // Checked after the down handlers, so an object that selects itself on the press keeps the
    // focus.
    if (sel && sel != pressed) SetSelectedGameObject(nullptr);
    // Searched separately from the press, so one object can be pressed while another stands ready
    // to be dragged.
    GameObject* dragGo = GetEventHandler<IDragHandler>(go);
    r.drag = dragGo;
    Sync(r);
    if (dragGo)
        ExecuteHierarchy<IInitializePotentialDragHandler>(
            dragGo, [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(r.data); });
}

void EventSystem::PointerMove(int id, Vector2 screen) {
    Pointer& p = GetPointer(id);
    p.data.delta = screen - p.data.position;
    p.data.position = screen;
    if (!p.down) {
        // Hover (mouse).
        UpdateEnter(p, Raycast(screen).gameObject);
        return;
    }
    UpdateEnter(p, Raycast(screen).gameObject);
    GameObject* drag = p.drag.get();
    if (!drag) return;
    Sync(p);
    // Measured from the press position, not per move: with a threshold of 10, three moves of 4
    // pixels in one direction start the drag on the third (12). Once begun, it lasts until the up,
    // even if the pointer comes back.
    if (!p.data.dragging && (screen - p.data.pressPosition).magnitude() >= dragThreshold) {
        p.data.dragging = true;
        ExecuteHierarchy<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(p.data); });
        // A drag begun by another object cancels the press (no click).
        Pointer& q = GetPointer(id);
        // If the dragged object is also the pressed one, the press stays and can still end in a
        // click. Otherwise it gets its up now, and clearing press keeps PointerUp from sending a
        // second one.
        if (q.press.get() && q.press.get() != drag) {
            Sync(q);
            ExecuteHierarchy<IPointerUpHandler>(q.press.get(), [&](IPointerUpHandler& h) { h.OnPointerUp(q.data); });
            q.press.reset();
            q.data.eligibleForClick = false;
        }
    }
    Pointer& q = GetPointer(id);
    // Not an else branch: the move that begins a drag also delivers its first OnDrag.
    if (q.data.dragging && q.drag.get()) {
        Sync(q);
        ExecuteHierarchy<IDragHandler>(q.drag.get(), [&](IDragHandler& h) { h.OnDrag(q.data); });
    }
}

void EventSystem::PointerUp(int id, Vector2 screen) {
    Pointer& p = GetPointer(id);
    // An up without a down is ignored, for example after CancelPointers.
    if (!p.down) return;
    p.data.delta = screen - p.data.position;
    p.data.position = screen;
    p.down = false;
    Sync(p);
    GameObject* press = p.press.get();
    // The hit is taken before the up handlers run, so what they move or hide does not change the
    // click target.
    GameObject* hit = Raycast(screen).gameObject;
    if (press) ExecuteHierarchy<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(p.data); });
    Pointer& q = GetPointer(id);
    GameObject* clickTarget = GetEventHandler<IPointerClickHandler>(hit);
    // A click needs the release over the same handler that was pressed; sliding off a button and
    // letting go gives none. The last test fails if the up handler cancelled the pointers, since
    // the entry fetched again has no press.
    if (press && q.data.eligibleForClick && clickTarget == press && q.press.get() == press) {
        q.data.clickCount++;
        Sync(q);
        ExecuteHierarchy<IPointerClickHandler>(press, [&](IPointerClickHandler& h) { h.OnPointerClick(q.data); });
    }
    Pointer& r = GetPointer(id);
    if (r.data.dragging && r.drag.get()) {
        Sync(r);
        ExecuteHierarchy<IEndDragHandler>(r.drag.get(), [&](IEndDragHandler& h) { h.OnEndDrag(r.data); });
    }
    Pointer& t = GetPointer(id);
    // Cleared only now, so the click and end-drag handlers still see dragging as true.
    t.data.dragging = false;
    t.press.reset();
    t.drag.reset();
    t.overUI = false;
    // Touches leave; the mouse keeps hovering.
    if (id >= 0) UpdateEnter(t, nullptr);
}

// Uses event data of its own and leaves the stored pointers untouched.
void EventSystem::Scroll(Vector2 screen, Vector2 delta) {
    GameObject* hit = Raycast(screen).gameObject;
    PointerEventData d;
    d.position = screen;
    d.scrollDelta = delta;
    d.pointerEnter = hit;
    ExecuteHierarchy<IScrollHandler>(hit, [&](IScrollHandler& h) { h.OnScroll(d); });
}

void EventSystem::TextInput(const std::string& utf8) {
    if (GameObject* s = E().selected.get())
        ExecuteHierarchy<ITextInputHandler>(s, [&](ITextInputHandler& h) { h.OnTextInput(utf8); });
}

void EventSystem::TextComposition(const std::string& utf8) {
    if (GameObject* s = E().selected.get())
        ExecuteHierarchy<ITextInputHandler>(s, [&](ITextInputHandler& h) { h.OnTextComposition(utf8); });
}

void EventSystem::Key(UIKey key) {
    if (GameObject* s = E().selected.get())
        ExecuteHierarchy<ITextInputHandler>(s, [&](ITextInputHandler& h) { h.OnKey(key); });
    // Escape reaches the selected object first and then onBackKey as well; the one does not
    // suppress the other.
    if (key == UIKey::Escape) onBackKey.Invoke();
}

bool EventSystem::IsPointerOverUI(int id) {
    // While held, the answer is the one from the down, so a press that began outside the UI stays
    // outside when it moves over it. Otherwise the last position is tested now. An unknown id
    // gives false and creates no entry.
    for (auto& [k, p] : E().pointers)
        if (k == id) return p.down ? p.overUI : (bool)Raycast(p.data.position);
    return false;
}

bool EventSystem::IsPointerDown(int id) {
    for (auto& [k, p] : E().pointers)
        if (k == id) return p.down;
    return false;
}

GameObject* EventSystem::currentSelectedGameObject() { return E().selected.get(); }

void EventSystem::SetSelectedGameObject(GameObject* go) {
    GameObject* old = E().selected.get();
    if (old == go) return;
    // Changed before OnDeselect runs, so that handler already sees the new selection. The newly
    // selected object gets no call here.
    E().selected = go;
    if (old) ExecuteHierarchy<ITextInputHandler>(old, [&](ITextInputHandler& h) { h.OnDeselect(); });
}

// Drops all presses and drags without up, end-drag or exit calls.
void EventSystem::CancelPointers() { E().pointers.clear(); }

// Also removes the listeners of both events, so they must be added again after a reset.
void EventSystem::Reset() {
    E().pointers.clear();
    E().selected.reset();
    E().updatedVersion = 0;
    onAnyPointerDown.Clear();
    onBackKey.Clear();
}

}  // namespace engine
