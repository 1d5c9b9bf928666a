/*
 * Runs the interactive controls: tinted press states, buttons, toggles and their groups, sliders,
 * text entry and scrolling content. Pointer and key handlers change a control's state, then a
 * method such as ApplyState, UpdateVisuals or Refresh pushes that state to the graphics. Update
 * and LateUpdate carry what takes time, on unscaled time: press scaling, caret blinking, flings,
 * springs and snaps. Pointer positions are mapped into a rectangle's local space before a slider
 * or scroll view uses them. Value changes go out through events.
 */
#include "engine/ui/Widgets.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"

namespace engine {

namespace {

// Answers 1 without a canvas or for a scale of zero or less, so callers can divide by the result.
float CanvasScaleOf(Component* c) {
    Canvas* canvas = GetRect(c)->rootCanvas();
    float s = canvas ? canvas->scaleFactor() : 1.0f;
    return s > 0 ? s : 1.0f;
}

// A screen point in the local space of a rectangle.
Vector2 ScreenToLocal(RectTransform* rt, Vector2 screen) {
    // Pixels become canvas units first, then local units: at scale 2 the pixel (200, 100) is the
    // canvas point (100, 50).
    return rt->LocalToCanvas().Inverse().Apply(screen / CanvasScaleOf(rt));
}

}  // namespace

// ---- Selectable ----

void Selectable::SetInteractable(bool v) {
    if (interactable_ == v) return;
    interactable_ = v;
    // A press under way is dropped, or the control could show as pressed once it is interactable
    // again.
    if (!v) pressed_ = false;
    ApplyState(false);
}

bool Selectable::IsInteractable() const { return interactable_ && GroupState::Of(gameObject).interactable; }

void Selectable::ApplyState(bool instant) {
    bool on = IsInteractable();
    lastInteractable_ = on;
    // Indexes the colour array below. The first match wins, so a disabled control under the
    // pointer shows the disabled colour.
    int state = !on ? 3 : pressed_ ? 2 : hovered_ ? 1 : 0;
    // An unchanged state returns here so a running fade is not started again; an instant apply
    // goes through regardless.
    if (state == lastState_ && !instant) return;
    lastState_ = state;
    if (!targetGraphic) targetGraphic = gameObject->GetComponent<Graphic>();
    if (transition == Transition::ColorTint && targetGraphic) {
        const Color c[4] = {colors.normalColor, colors.highlightedColor, colors.pressedColor, colors.disabledColor};
        targetGraphic->CrossFadeColor(c[state] * colors.colorMultiplier, instant ? 0 : colors.fadeDuration);
    }
}

void Selectable::OnPointerDown(PointerEventData& e) {
    if (!IsInteractable()) return;
    pressed_ = true;
    ApplyState(false);
}
void Selectable::OnPointerUp(PointerEventData& e) {
    pressed_ = false;
    ApplyState(false);
}
void Selectable::OnPointerEnter(PointerEventData& e) {
    // Hover is recorded even while the control is not interactable, so the right colour shows as
    // soon as it is again.
    hovered_ = true;
    ApplyState(false);
}
void Selectable::OnPointerExit(PointerEventData& e) {
    hovered_ = false;
    ApplyState(false);
}
void Selectable::OnEnable() {
    GetRect(gameObject);
    lastState_ = -1;
    ApplyState(true);
}
void Selectable::OnDisable() {
    // Pointer state and scale are put back at once, so the control does not return highlighted or
    // shrunken when enabled again.
    pressed_ = hovered_ = false;
    GetRect(gameObject)->feedbackScale = 1.0f;
}

void Selectable::Update() {
    // The group's part of the answer can change without a call to SetInteractable, so it is
    // compared with what ApplyState last saw.
    if (IsInteractable() != lastInteractable_) ApplyState(false);
    // Press feedback eases in about 0.06 s of real time.
    RectTransform* rt = GetRect(gameObject);
    float target = pressed_ ? pressedScale : 1.0f;
    if (rt->feedbackScale != target) {
        // Covers the whole way between 1 and pressedScale in 0.06 s: with 0.9 and a 0.015 s frame
        // the step is about 0.025, four frames in all. The 1e-4 keeps the step above zero when
        // pressedScale is exactly 1.
        float step = Time::unscaledDeltaTime / 0.06f * std::abs(1.0f - pressedScale + 1e-4f);
        float d = target - rt->feedbackScale;
        rt->feedbackScale = std::abs(d) <= step ? target : rt->feedbackScale + (d > 0 ? step : -step);
        UIVersion::Bump();
    }
}

// ---- Button ----

void Button::OnPointerClick(PointerEventData& e) {
    if (!IsInteractable() || !isActiveAndEnabled()) return;
    onClick.Invoke();
}

// The same click for callers without a pointer event, behind the same two conditions.
void Button::Press() {
    if (!IsInteractable() || !isActiveAndEnabled()) return;
    onClick.Invoke();
}

// ---- Toggle ----

void Toggle::SetGroup(ToggleGroup* g) {
    // Leaving the old list first also prevents a double entry when the same group is set again.
    if (group_) {
        auto& v = group_->toggles;
        v.erase(std::remove(v.begin(), v.end(), this), v.end());
    }
    group_ = g;
    // An inactive toggle only remembers its group; OnEnable puts it in the list.
    if (g && isActiveAndEnabled()) {
        g->toggles.push_back(this);
        if (isOn_) g->NotifyToggleOn(this);
    }
}

void Toggle::Set(bool v, bool notify) {
    if (isOn_ == v) return;
    isOn_ = v;
    // isOn_ is already set here. The group switches the others off through Set(false), which does
    // not notify the group again, so the recursion ends there. Their change events come before
    // this toggle's own.
    if (group_ && v && isActiveAndEnabled()) group_->NotifyToggleOn(this);
    if (graphic) graphic->CrossFadeColor({1, 1, 1, v ? 1.0f : 0.0f}, 0);
    if (notify) onValueChanged.Invoke(v);
}

void Toggle::SetIsOn(bool v) { Set(v, true); }
void Toggle::SetIsOnWithoutNotify(bool v) { Set(v, false); }

void Toggle::OnPointerClick(PointerEventData& e) {
    if (!IsInteractable() || !isActiveAndEnabled()) return;
    // Without allowSwitchOff a click cannot turn off the toggle that is on; SetIsOn(false) from
    // code still can.
    if (group_ && isOn_ && !group_->allowSwitchOff) return;
    SetIsOn(!isOn_);
}

void Toggle::OnEnable() {
    Selectable::OnEnable();
    if (graphic) graphic->CrossFadeColor({1, 1, 1, isOn_ ? 1.0f : 0.0f}, 0);
    // The search keeps a toggle that SetGroup has already listed from being entered twice.
    if (group_ && std::find(group_->toggles.begin(), group_->toggles.end(), this) == group_->toggles.end())
        group_->toggles.push_back(this);
}

void Toggle::OnDisable() {
    Selectable::OnDisable();
    if (group_) {
        auto& v = group_->toggles;
        v.erase(std::remove(v.begin(), v.end(), this), v.end());
    }
}

void ToggleGroup::NotifyToggleOn(Toggle* t) {
    // Switching a toggle off raises its event, and a listener may enable, disable or regroup
    // toggles. Walking a copy keeps the loop's iterators valid when that changes the list.
    std::vector<Toggle*> copy = toggles;
    for (Toggle* o : copy)
        if (o != t && o->isOn()) o->SetIsOn(false);
}

bool ToggleGroup::AnyTogglesOn() const {
    for (Toggle* t : toggles)
        if (t->isOn()) return true;
    return false;
}

// ---- Slider ----

void Slider::SetMinValue(float v) {
    if (min_ == v) return;
    min_ = v;
    Set(value_, true);
    // Set returns early when the value itself stays, yet its place in the range has moved: 5 in
    // 0..10 sits at 0.5, in -10..10 at 0.75.
    UpdateVisuals();
}
void Slider::SetMaxValue(float v) {
    if (max_ == v) return;
    max_ = v;
    Set(value_, true);
    UpdateVisuals();
}
void Slider::SetWholeNumbers(bool v) {
    if (whole_ == v) return;
    whole_ = v;
    Set(value_, true);
    UpdateVisuals();
}

void Slider::Set(float v, bool notify) {
    // The limits may be given in reverse, and std::clamp needs the lower one first.
    float lo = std::min(min_, max_), hi = std::max(min_, max_);
    v = std::clamp(v, lo, hi);
    if (whole_) v = std::round(v);
    if (v == value_) return;
    value_ = v;
    UpdateVisuals();
    if (notify) onValueChanged.Invoke(v);
}

void Slider::SetValue(float v) { Set(v, true); }
void Slider::SetValueWithoutNotify(float v) { Set(v, false); }

float Slider::normalizedValue() const {
    // Equal limits would divide by zero. Reversed limits work: with min 10 and max 0, the value
    // 2.5 gives 0.75.
    if (max_ == min_) return 0;
    return Mathf::Clamp01((value_ - min_) / (max_ - min_));
}
void Slider::SetNormalizedValue(float n) { SetValue(min_ + (max_ - min_) * Mathf::Clamp01(n)); }

void Slider::UpdateVisuals() {
    float n = normalizedValue();
    int axis = (direction == Direction::LeftToRight || direction == Direction::RightToLeft) ? 0 : 1;
    bool reverse = direction == Direction::RightToLeft || direction == Direction::TopToBottom;
    // Fill and handle are placed by anchors, as fractions of their parent. At n = 0.25 the fill
    // spans 0..0.25, or 0.75..1 when reversed.
    if (fillRect) {
        Vector2 mn{0, 0}, mx{1, 1};
        if (reverse)
            mn[axis] = 1 - n;
        else
            mx[axis] = n;
        fillRect->SetAnchors(mn, mx);
    }
    if (handleRect) {
        Vector2 mn{0, 0}, mx{1, 1};
        // Both anchors meet in one point along the slider's axis, at 0.25 or, reversed, 0.75 for n
        // = 0.25.
        mn[axis] = mx[axis] = reverse ? 1 - n : n;
        handleRect->SetAnchors(mn, mx);
    }
}

void Slider::SetFromPointer(const PointerEventData& e) {
    // The pointer is measured on the parent of the handle, or else of the fill, because
    // UpdateVisuals sets their anchors as fractions of that same rectangle.
    RectTransform* area = handleRect && handleRect->parentRect() ? handleRect->parentRect()
                          : fillRect && fillRect->parentRect()   ? fillRect->parentRect()
                                                                 : GetRect(gameObject);
    Vector2 local = ScreenToLocal(area, e.position);
    Rect r = area->rect();
    int axis = (direction == Direction::LeftToRight || direction == Direction::RightToLeft) ? 0 : 1;
    float size = axis == 0 ? r.width : r.height;
    // A track without length would divide by zero, so the value stays as it is.
    if (size <= 0) return;
    // Measured from the low edge, which takes the pivot out: with x = -50, width 200 and a pointer
    // at local 0, n is 0.25.
    float n = ((axis == 0 ? local.x - r.x : local.y - r.y)) / size;
    if (direction == Direction::RightToLeft || direction == Direction::TopToBottom) n = 1 - n;
    SetNormalizedValue(n);
}

void Slider::OnPointerDown(PointerEventData& e) {
    Selectable::OnPointerDown(e);
    if (IsInteractable()) SetFromPointer(e);
}
void Slider::OnDrag(PointerEventData& e) {
    if (IsInteractable()) SetFromPointer(e);
}
void Slider::OnEnable() {
    Selectable::OnEnable();
    UpdateVisuals();
}

// ---- InputField ----

void InputField::Awake() {
    if (textComponent) {
        // Typed tags must show as typed, and caret indices must count the same characters as
        // text_.
        textComponent->supportRichText = false;
        GameObject* c = CreateUIObject("Caret", textComponent->transform);
        caretImage_ = c->AddComponent<Image>();
        caretImage_->raycastTarget = false;
        caretImage_->SetColor(caretColor);
        RectTransform* rt = GetRect(c);
        // CaretPosition answers in the text's local units, whose origin is the pivot. Anchoring
        // the caret there lets Update use the answer directly as its anchored position.
        Vector2 pv = GetRect(textComponent)->pivot();
        rt->SetAnchors(pv, pv);
        // The caret's position lies on the baseline, so a quarter of its height hangs below: at
        // font size 40 it is 44 high, 11 below and 33 above.
        rt->SetPivot({0, 0.25f});
        rt->SetSizeDelta({3, textComponent->fontSize() * 1.1f});
        caretImage_->SetEnabled(false);
    }
    Refresh();
}

bool InputField::Accepts(uint32_t cp) const {
    // Control characters, line breaks and tabs among them, are refused for every content type.
    // This filter applies to typed input; SetText takes its string whole.
    if (cp < 0x20 || cp == 0x7F) return false;
    switch (contentType) {
        case ContentType::IntegerNumber:
            return (cp >= '0' && cp <= '9') || (cp == '-' && caret_ == 0);
        case ContentType::DecimalNumber:
            return (cp >= '0' && cp <= '9') || (cp == '-' && caret_ == 0) ||
                   (cp == '.' && text_.find('.') == std::string::npos);
        case ContentType::Alphanumeric:
            // Everything beyond ASCII passes, so accented letters and Hangul can be typed.
            return (cp >= '0' && cp <= '9') || (cp >= 'a' && cp <= 'z') || (cp >= 'A' && cp <= 'Z') || cp >= 0x80;
        default:
            return true;
    }
}

void InputField::SetText(const std::string& t) {
    if (t == text_) return;
    text_ = t;
    // caret_ counts characters, not bytes, and must not stay behind the end of a shorter text.
    caret_ = std::min(caret_, Utf8::Length(text_));
    Refresh();
    // Raised last, so listeners find the text, the caret and the label already up to date.
    onValueChanged.Invoke(text_);
}

void InputField::SetTextWithoutNotify(const std::string& t) {
    text_ = t;
    caret_ = std::min(caret_, Utf8::Length(text_));
    Refresh();
}

void InputField::SetCaretPosition(int p) {
    caret_ = std::clamp(p, 0, Utf8::Length(text_));
    // Restarting the blink keeps the caret visible right after a move.
    blink_ = 0;
    Refresh();
}

void InputField::ActivateInputField() {
    if (!IsInteractable()) return;
    focused_ = true;
    blink_ = 0;
    caret_ = Utf8::Length(text_);
    EventSystem::SetSelectedGameObject(gameObject);
    Refresh();
}

void InputField::DeactivateInputField() {
    if (!focused_) return;
    // Cleared before the selection is given up: if that leads back here through OnDeselect, the
    // check above returns and onEndEdit is raised once.
    focused_ = false;
    // An unfinished composition was never part of text_, so it is simply discarded.
    composition_.clear();
    if (EventSystem::currentSelectedGameObject() == gameObject) EventSystem::SetSelectedGameObject(nullptr);
    Refresh();
    onEndEdit.Invoke(text_);
}

void InputField::OnDeselect() { DeactivateInputField(); }

void InputField::OnPointerClick(PointerEventData& e) {
    if (!IsInteractable()) return;
    if (!focused_) ActivateInputField();
}

void InputField::OnTextInput(const std::string& utf8) {
    if (!focused_) return;
    composition_.clear();
    std::string insert;
    int count = Utf8::Length(text_);
    for (size_t i = 0; i < utf8.size();) {
        uint32_t cp = Utf8::Next(utf8, i);
        // The count covers the existing text and what was accepted so far: with a limit of 5,
        // "abc" takes just "xy" of "xyz". Zero or less means no limit.
        if (characterLimit > 0 && count >= characterLimit) break;
        if (!Accepts(cp)) continue;
        Utf8::Append(insert, cp);
        ++count;
    }
    // Even with nothing to insert, the label still shows the composition cleared above and has to
    // be refreshed.
    if (insert.empty()) {
        Refresh();
        return;
    }
    // Characters become bytes here: in "éa" caret 1 is byte 2.
    size_t at = Utf8::ByteOffset(text_, caret_);
    std::string t = text_;
    t.insert(at, insert);
    // Moved before SetText, whose refresh and event should already see the caret behind the
    // inserted text.
    caret_ += Utf8::Length(insert);
    blink_ = 0;
    SetText(t);
}

void InputField::OnTextComposition(const std::string& utf8) {
    if (!focused_) return;
    // Shown at the caret by Refresh but kept out of text_ until the input arrives through
    // OnTextInput.
    composition_ = utf8;
    Refresh();
}

void InputField::OnKey(UIKey key) {
    if (!focused_) return;
    int n = Utf8::Length(text_);
    blink_ = 0;
    switch (key) {
        case UIKey::Backspace:
            if (caret_ > 0) {
                // The range between two character offsets removes a whole character, such as the
                // three bytes of a Hangul syllable.
                size_t a = Utf8::ByteOffset(text_, caret_ - 1), b = Utf8::ByteOffset(text_, caret_);
                std::string t = text_;
                t.erase(a, b - a);
                --caret_;
                SetText(t);
            }
            break;
        case UIKey::Delete:
            if (caret_ < n) {
                size_t a = Utf8::ByteOffset(text_, caret_), b = Utf8::ByteOffset(text_, caret_ + 1);
                std::string t = text_;
                t.erase(a, b - a);
                SetText(t);
            }
            break;
        case UIKey::Left:
            // SetCaretPosition clamps, so the arrow keys need no check at either end.
            SetCaretPosition(caret_ - 1);
            break;
        case UIKey::Right:
            SetCaretPosition(caret_ + 1);
            break;
        case UIKey::Home:
            SetCaretPosition(0);
            break;
        case UIKey::End:
            SetCaretPosition(n);
            break;
        // Both keys end the edit and keep the text; neither brings back what stood there before.
        case UIKey::Enter:
        case UIKey::Escape:
            DeactivateInputField();
            break;
        default:
            break;
    }
}

void InputField::Refresh() {
    if (textComponent) {
        std::string shown;
        // One star for each character, so caret indices fit the shown text as well as text_.
        if (contentType == ContentType::Password)
            shown.assign(Utf8::Length(text_), '*');
        else
            shown = text_;
        // The byte offset is taken in the shown string, because a star is one byte where the real
        // character may have more.
        if (!composition_.empty()) shown.insert(Utf8::ByteOffset(shown, caret_), composition_);
        textComponent->SetText(shown);
    }
    if (placeholder) placeholder->SetEnabled(text_.empty() && composition_.empty());
}

void InputField::Update() {
    Selectable::Update();
    // Without a text component Awake creates no caret, and there is nothing to blink or place.
    if (!caretImage_ || caretImage_->IsDestroyed()) return;
    if (!focused_) {
        if (caretImage_->enabled()) caretImage_->SetEnabled(false);
        return;
    }
    blink_ += Time::unscaledDeltaTime;
    // The caret shows during the first half of each period: a rate of 2 gives 0.25 s on and 0.25 s
    // off. A rate of zero or less makes the period so long that it stays on.
    float period = caretBlinkRate > 0 ? 1.0f / caretBlinkRate : 1e9f;
    bool visible = std::fmod(blink_, period) < period * 0.5f;
    if (caretImage_->enabled() != visible) caretImage_->SetEnabled(visible);
    // Behind the composition, which Refresh inserts at the caret.
    Vector2 p = textComponent->CaretPosition(caret_ + Utf8::Length(composition_));
    GetRect(caretImage_)->SetAnchoredPosition(p);
}

void InputField::OnDisable() {
    // Hiding a field during typing still ends the edit, so onEndEdit is raised and the selection
    // given up.
    DeactivateInputField();
    Selectable::OnDisable();
}

// ---- ScrollRect ----

RectTransform* ScrollRect::view() { return viewport ? viewport : GetRect(gameObject); }

namespace {

// Content bounds in the view's local space.
Rect ContentBounds(RectTransform* view, RectTransform* content, Vector2 contentPos) {
    // Callers ask about positions the content has not taken yet, so the trial position is written,
    // measured and taken back before returning.
    Vector2 saved = content->anchoredPosition();
    content->anchoredPos_ = contentPos;  // measure without marking anything dirty
    Affine2 m = view->LocalToCanvas().Inverse() * content->LocalToCanvas();
    content->anchoredPos_ = saved;
    Rect r = content->rect();
    Vector2 a = m.Apply(r.min()), b = m.Apply(r.max());
    // A negative scale swaps the corners, so they are sorted again.
    return Rect::MinMaxRect(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y));
}

// Dampens an overshoot so that it grows ever more slowly and stays below the view's size: in a
// view of 1000, 100 becomes about 52 and 1000 about 355. The sign is kept.
float RubberDelta(float overStretching, float viewSize) {
    return (1 - 1 / (std::abs(overStretching) * 0.55f / viewSize + 1)) * viewSize * (overStretching > 0 ? 1 : -1);
}

}  // namespace

// Answers what to add to contentPos to bring the content back within bounds, zero on an axis that
// is locked or in bounds. With a view of 0..100 and content at -30..80, x is 20.
Vector2 ScrollRect::Offset(Vector2 contentPos) const {
    auto* self = const_cast<ScrollRect*>(this);
    if (!content) return {};
    RectTransform* v = self->view();
    Rect vb = v->rect();
    Rect cb = ContentBounds(v, content, contentPos);
    Vector2 off;
    for (int axis = 0; axis < 2; ++axis) {
        if ((axis == 0 && !horizontal) || (axis == 1 && !vertical)) continue;
        float cmin = axis ? cb.yMin() : cb.xMin(), cmax = axis ? cb.yMax() : cb.xMax();
        float vmin = axis ? vb.yMin() : vb.xMin(), vmax = axis ? vb.yMax() : vb.xMax();
        if (cmax - cmin < vmax - vmin) {
            // Smaller than the view: keep it at the top (vertical) or the left (horizontal).
            off[axis] = axis ? vmax - cmax : vmin - cmin;
        } else if (cmin > vmin)
            off[axis] = vmin - cmin;
        else if (cmax < vmax)
            off[axis] = vmax - cmax;
    }
    return off;
}

void ScrollRect::SetContentPos(Vector2 p) {
    if (!content) return;
    Vector2 cur = content->anchoredPosition();
    // A locked axis keeps its position whatever the caller worked out.
    if (!horizontal) p.x = cur.x;
    if (!vertical) p.y = cur.y;
    content->SetAnchoredPosition(p);
}

void ScrollRect::StopMovement() {
    velocity_ = {};
    snapping_ = false;
}

Vector2 ScrollRect::normalizedPosition() const {
    auto* self = const_cast<ScrollRect*>(this);
    if (!content) return {};
    RectTransform* v = self->view();
    Rect vb = v->rect();
    Rect cb = ContentBounds(v, content, content->anchoredPosition());
    Vector2 n;
    for (int axis = 0; axis < 2; ++axis) {
        // The span is how far the content exceeds the view. With heights of 1000 and 400 it is
        // 600, and a content bottom 150 below the view's gives 0.25. The result is not clamped, so
        // an elastic overshoot leaves 0..1.
        float span = (axis ? cb.height - vb.height : cb.width - vb.width);
        float d = axis ? vb.yMin() - cb.yMin() : vb.xMin() - cb.xMin();
        n[axis] = span > 0.001f ? d / span : 0;
    }
    return n;
}

void ScrollRect::SetNormalizedPosition(Vector2 target) {
    if (!content) return;
    RectTransform* v = view();
    Rect vb = v->rect();
    Vector2 pos = content->anchoredPosition();
    Rect cb = ContentBounds(v, content, pos);
    for (int axis = 0; axis < 2; ++axis) {
        float span = axis ? cb.height - vb.height : cb.width - vb.width;
        if (span <= 0) continue;
        // Where the content's low edge has to lie: target 0 aligns the left or bottom edges, 1 the
        // right or top ones. The position then moves by the difference.
        float want = (axis ? vb.yMin() : vb.xMin()) - Mathf::Clamp01(target[axis]) * span;
        float have = axis ? cb.yMin() : cb.xMin();
        pos[axis] += want - have;
    }
    SetContentPos(pos);
    // A fling or glide still running would carry the content away from the position just set.
    StopMovement();
}

Vector2 ScrollRect::ChildCenterOffset(int index) const {
    auto* self = const_cast<ScrollRect*>(this);
    if (!content || index < 0 || index >= content->transform->childCount()) return {};
    RectTransform* child = content->transform->GetChild(index)->gameObject->GetComponent<RectTransform>();
    if (!child) return {};
    RectTransform* v = self->view();
    // From the child's space through the canvas to the view's. Adding the returned difference to
    // the content's position centres the child.
    Vector2 cc = v->LocalToCanvas().Inverse().Apply(child->LocalToCanvas().Apply(child->rect().center()));
    return v->rect().center() - cc;
}

int ScrollRect::NearestChild() const {
    if (!content) return -1;
    int best = -1;
    float bestD = 1e30f;
    for (int i = 0; i < content->transform->childCount(); ++i) {
        if (!content->transform->GetChild(i)->gameObject->activeInHierarchy()) continue;
        Vector2 o = ChildCenterOffset(i);
        // Squared distance along the scrolling axes only. With no active child the answer stays
        // -1, which SnapTo ignores; on a tie the earlier child wins.
        float d = (horizontal ? o.x * o.x : 0) + (vertical ? o.y * o.y : 0);
        if (d < bestD) bestD = d, best = i;
    }
    return best;
}

void ScrollRect::SnapTo(int index, bool immediate) {
    if (!content || index < 0 || index >= content->transform->childCount()) return;
    Vector2 target = content->anchoredPosition() + ChildCenterOffset(index);
    if (!horizontal) target.x = content->anchoredPosition().x;
    if (!vertical) target.y = content->anchoredPosition().y;
    velocity_ = {};
    snapIndex_ = index;
    // Also keeps a zero snapDuration away from the division in LateUpdate. On this path onSnapped
    // is raised before the call returns.
    if (immediate || snapDuration <= 0) {
        snapping_ = false;
        SetContentPos(target);
        onSnapped.Invoke(index);
        return;
    }
    snapping_ = true;
    snapFrom_ = content->anchoredPosition();
    snapTo_ = target;
    snapTime_ = 0;
}

// The press alone halts a fling, before it turns into a drag.
void ScrollRect::OnInitializePotentialDrag(PointerEventData& e) { velocity_ = {}; }

void ScrollRect::OnBeginDrag(PointerEventData& e) {
    if (!content) return;
    dragging_ = true;
    snapping_ = false;
    dragStartPointer_ = ScreenToLocal(view(), e.pressPosition);  // the content follows the finger from the press
    dragStartContent_ = content->anchoredPosition();
    lastPos_ = dragStartContent_;
}

void ScrollRect::OnDrag(PointerEventData& e) {
    if (!dragging_ || !content) return;
    Vector2 local = ScreenToLocal(view(), e.position);
    // Worked out from the start of the drag each time, so the rubber damping below does not build
    // up from event to event.
    Vector2 pos = dragStartContent_ + (local - dragStartPointer_);
    Vector2 off = Offset(pos);
    Rect vb = view()->rect();
    if (movementType == MovementType::Elastic) {
        // Adding off leads to the edge, and subtracting the damped value lets the content past it:
        // dragged 100 too far in a view of 1000, it sits about 52 beyond.
        if (off.x != 0) pos.x = pos.x + off.x - RubberDelta(off.x, vb.width);
        if (off.y != 0) pos.y = pos.y + off.y - RubberDelta(off.y, vb.height);
    } else if (movementType == MovementType::Clamped) {
        pos += off;
    }
    SetContentPos(pos);
}

void ScrollRect::OnEndDrag(PointerEventData& e) {
    dragging_ = false;
    if (!snapToChildren || !content) return;
    // Glide to the child nearest to where the fling would have come to rest.
    Vector2 shift{0, 0};
    // Speed decays as velocity * rate^t, which sums to velocity / -ln(rate): at 1000 units a
    // second and a rate of 0.135 that is about 500 units. Other rates have no such resting point,
    // so the shift stays zero.
    if (inertia && decelerationRate > 0 && decelerationRate < 1)
        shift = velocity_ * (-1.0f / std::log(decelerationRate));
    if (!horizontal) shift.x = 0;
    if (!vertical) shift.y = 0;
    int best = -1;
    float bestD = 1e30f;
    for (int i = 0; i < content->transform->childCount(); ++i) {
        if (!content->transform->GetChild(i)->gameObject->activeInHierarchy()) continue;
        // The child's offset as it would be once the content had moved by the shift.
        Vector2 o = ChildCenterOffset(i) - shift;
        float d = o.x * o.x + o.y * o.y;
        if (d < bestD) bestD = d, best = i;
    }
    SnapTo(best);
}

void ScrollRect::OnScroll(PointerEventData& e) {
    if (!content) return;
    Vector2 d = e.scrollDelta;
    // With a single scrolling axis, the stronger movement on the other axis drives it, so a
    // sideways wheel scrolls a vertical list too.
    if (vertical && !horizontal && std::abs(d.x) > std::abs(d.y)) d.y = d.x;
    if (horizontal && !vertical && std::abs(d.y) > std::abs(d.x)) d.x = d.y;
    Vector2 pos = content->anchoredPosition() + Vector2{-d.x, -d.y} * scrollSensitivity;
    // The wheel stops at the edge even for elastic content, without an overshoot to spring back
    // from.
    if (movementType == MovementType::Clamped || movementType == MovementType::Elastic) pos += Offset(pos);
    SetContentPos(pos);
    // Has to come before SnapTo, whose glide it would cancel.
    StopMovement();
    if (snapToChildren) SnapTo(NearestChild());
}

void ScrollRect::LateUpdate() {
    if (!content) return;
    float dt = Time::unscaledDeltaTime;
    Vector2 pos = content->anchoredPosition();
    if (dragging_) {
        // Smooths the speed over frames: at 0.02 s a frame the newest sample counts for 20
        // percent.
        if (dt > 0) velocity_ = Vector2::Lerp(velocity_, (pos - lastPos_) / dt, std::min(1.0f, dt * 10));
    } else if (snapping_) {
        snapTime_ += dt;
        float k = Mathf::Clamp01(snapTime_ / snapDuration);
        // Fast start, soft landing: halfway through the time, e is already 0.875.
        float e = 1 - (1 - k) * (1 - k) * (1 - k);
        SetContentPos(Vector2::Lerp(snapFrom_, snapTo_, e));
        if (k >= 1) {
            // Cleared before the event, so a listener can start another snap that lasts.
            snapping_ = false;
            onSnapped.Invoke(snapIndex_);
        }
    } else if (dt > 0) {
        Vector2 off = Offset(pos);
        Vector2 next = pos;
        for (int axis = 0; axis < 2; ++axis) {
            if (movementType == MovementType::Elastic && off[axis] != 0) {
                // Spring back over about `elasticity` seconds.
                float k = std::min(1.0f, dt / std::max(0.01f, elasticity) * 0.5f);
                // Takes a share of the remaining way: with elasticity 0.1 and a 0.02 s frame, a
                // tenth of it.
                next[axis] = pos[axis] + off[axis] * k;
                // Shares alone would never quite arrive, so the last half unit is taken in one
                // step.
                if (std::abs(off[axis]) < 0.5f) next[axis] = pos[axis] + off[axis];
                velocity_[axis] = 0;
            } else if (inertia) {
                // The rate is the part of the speed left after one second, and the power makes the
                // decay independent of the frame rate.
                velocity_[axis] *= std::pow(decelerationRate, dt);
                if (std::abs(velocity_[axis]) < 1) velocity_[axis] = 0;
                next[axis] += velocity_[axis] * dt;
            } else {
                velocity_[axis] = 0;
            }
        }
        if (movementType == MovementType::Clamped) next += Offset(next);
        // Content at rest is not written again.
        if (!(next.x == pos.x && next.y == pos.y)) SetContentPos(next);
        if (snapToChildren && inertia && velocity_.magnitude() < snapVelocityThreshold && Offset(next) == Vector2{}) {
            int i = NearestChild();
            Vector2 o = ChildCenterOffset(i);
            // Half a unit counts as arrived, or a centred child would be snapped to again each
            // frame.
            if (i >= 0 && ((horizontal && std::abs(o.x) > 0.5f) || (vertical && std::abs(o.y) > 0.5f))) SnapTo(i);
        }
    }
    lastPos_ = content->anchoredPosition();
    Vector2 n = normalizedPosition();
    // Compared with the last reported position, so listeners hear of any movement, whichever path
    // caused it, and nothing while the content rests.
    if (!(n == lastNotified_)) {
        lastNotified_ = n;
        onValueChanged.Invoke(n);
    }
}

}  // namespace engine
