#pragma once
// Interactive widgets: Button, Toggle (and ToggleGroup), Slider, InputField, ScrollRect.
//
// Listeners are EventLists: the scene builder's listeners (AddPersistentListener) are kept apart from run-time
// ones, so RemoveAllListeners() leaves the scene's. Value-changed events fire only when the value changes, from
// a pointer or from code; the ...WithoutNotify setters change silently.
#include <string>

#include "engine/core/Delegate.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"

namespace engine {

// ---- Selectable: interactable state, colour tint and press scale ----

struct ColorBlock {
    Color normalColor = Color::white();
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    float colorMultiplier = 1.0f;
    float fadeDuration = 0.1f;  // seconds, real time
};

class Selectable : public Behaviour,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler {
public:
    enum class Transition { None, ColorTint };
    Transition transition = Transition::ColorTint;
    ColorBlock colors;
    Graphic* targetGraphic = nullptr;  // tinted; found on the object when not set
    float pressedScale = 1.0f;         // scale while held (0.95: a small push-in)

    bool interactable() const { return interactable_; }
    void SetInteractable(bool v);
    // Interactable and not switched off by a CanvasGroup above.
    bool IsInteractable() const;
    bool isPressed() const { return pressed_; }

    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    void OnPointerEnter(PointerEventData& e) override;
    void OnPointerExit(PointerEventData& e) override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

protected:
    void ApplyState(bool instant);
    bool interactable_ = true;
    bool pressed_ = false, hovered_ = false;
    bool lastInteractable_ = true;
    int lastState_ = -1;
};

class Button : public Selectable, public IPointerClickHandler {
public:
    Button() { pressedScale = 0.95f; }
    EventList<> onClick;
    void OnPointerClick(PointerEventData& e) override;
    // Clicks from code (keyboard, tests): like a pointer click when interactable.
    void Press();
};

class ToggleGroup;

class Toggle : public Selectable, public IPointerClickHandler {
public:
    Graphic* graphic = nullptr;  // the check mark: shown while on
    ToggleGroup* group() const { return group_; }
    void SetGroup(ToggleGroup* g);
    EventList<bool> onValueChanged;

    bool isOn() const { return isOn_; }
    void SetIsOn(bool v);  // notifies on a change
    void SetIsOnWithoutNotify(bool v);
    void OnPointerClick(PointerEventData& e) override;
    void OnEnable() override;
    void OnDisable() override;

    void Set(bool v, bool notify);
    bool isOn_ = true;
    ToggleGroup* group_ = nullptr;
};

// At most one toggle of the group is on (exactly one unless allowSwitchOff).
class ToggleGroup : public Behaviour {
public:
    bool allowSwitchOff = false;
    void NotifyToggleOn(Toggle* t);
    bool AnyTogglesOn() const;
    std::vector<Toggle*> toggles;
};

class Slider : public Selectable, public IInitializePotentialDragHandler, public IDragHandler {
public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };
    RectTransform* fillRect = nullptr;    // stretched from the start to the value
    RectTransform* handleRect = nullptr;  // placed at the value
    Direction direction = Direction::LeftToRight;
    EventList<float> onValueChanged;

    float minValue() const { return min_; }
    float maxValue() const { return max_; }
    bool wholeNumbers() const { return whole_; }
    void SetMinValue(float v);
    void SetMaxValue(float v);
    void SetWholeNumbers(bool v);
    float value() const { return value_; }
    void SetValue(float v);  // clamped (and rounded with wholeNumbers); notifies on a change
    void SetValueWithoutNotify(float v);
    float normalizedValue() const;
    void SetNormalizedValue(float v);

    void OnPointerDown(PointerEventData& e) override;
    void OnInitializePotentialDrag(PointerEventData& e) override { e.Use(); }
    void OnDrag(PointerEventData& e) override;
    void OnEnable() override;

    void Set(float v, bool notify);
    void UpdateVisuals();
    void SetFromPointer(const PointerEventData& e);
    float min_ = 0, max_ = 1, value_ = 0;
    bool whole_ = false;
};

class InputField : public Selectable, public IPointerClickHandler, public ITextInputHandler {
public:
    enum class ContentType { Standard, IntegerNumber, DecimalNumber, Alphanumeric, Password };
    Text* textComponent = nullptr;   // shows the text
    Graphic* placeholder = nullptr;  // shown while the text is empty
    ContentType contentType = ContentType::Standard;
    int characterLimit = 0;  // 0: none
    Color caretColor{0.2f, 0.2f, 0.2f, 1};
    float caretBlinkRate = 0.85f;  // blinks a second
    EventList<std::string> onValueChanged;
    EventList<std::string> onEndEdit;  // focus lost or Enter

    const std::string& text() const { return text_; }
    void SetText(const std::string& t);  // notifies on a change
    void SetTextWithoutNotify(const std::string& t);
    void Clear() { SetText(""); }
    bool isFocused() const { return focused_; }
    int caretPosition() const { return caret_; }  // characters
    void SetCaretPosition(int p);
    void ActivateInputField();
    void DeactivateInputField();
    const std::string& compositionString() const { return composition_; }

    void OnPointerClick(PointerEventData& e) override;
    void OnTextInput(const std::string& utf8) override;
    void OnTextComposition(const std::string& utf8) override;
    void OnKey(UIKey key) override;
    void OnDeselect() override;
    void Awake() override;
    void Update() override;
    void OnDisable() override;

    void Refresh();
    bool Accepts(uint32_t cp) const;
    std::string text_, composition_;
    int caret_ = 0;
    bool focused_ = false;
    float blink_ = 0;
    class Image* caretImage_ = nullptr;
};

// Drags, wheels and flings its content inside a viewport clipped by a Mask; optional snapping to children.
class ScrollRect : public Behaviour,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
public:
    enum class MovementType { Unrestricted, Elastic, Clamped };
    RectTransform* content = nullptr;
    RectTransform* viewport = nullptr;  // null: the scroll rect's own rectangle
    bool horizontal = true, vertical = true;
    MovementType movementType = MovementType::Elastic;
    float elasticity = 0.1f;  // seconds to spring back
    bool inertia = true;
    float decelerationRate = 0.135f;  // velocity kept per second
    float scrollSensitivity = 30.0f;  // canvas units per wheel step
    // Snapping: after a release, the content glides so that the nearest child of the content is centred.
    bool snapToChildren = false;
    float snapDuration = 0.25f;         // seconds (real time)
    float snapVelocityThreshold = 300;  // canvas units a second under which the glide starts
    EventList<Vector2> onValueChanged;  // normalised position
    EventList<int> onSnapped;           // the index of the child it settled on

    Vector2 velocity() const { return velocity_; }
    void SetVelocity(Vector2 v) { velocity_ = v; }
    void StopMovement();
    Vector2 normalizedPosition() const;  // 0..1 per axis: 0 left / bottom
    void SetNormalizedPosition(Vector2 p);
    float horizontalNormalizedPosition() const { return normalizedPosition().x; }
    float verticalNormalizedPosition() const { return normalizedPosition().y; }
    void SetHorizontalNormalizedPosition(float v) { SetNormalizedPosition({v, normalizedPosition().y}); }
    void SetVerticalNormalizedPosition(float v) { SetNormalizedPosition({normalizedPosition().x, v}); }
    // Glides (or jumps) so that child `index` of the content is centred in the viewport.
    void SnapTo(int index, bool immediate = false);
    int NearestChild() const;
    bool isDragging() const { return dragging_; }

    void OnInitializePotentialDrag(PointerEventData& e) override;
    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;
    void OnScroll(PointerEventData& e) override;
    void LateUpdate() override;

    RectTransform* view();
    Vector2 Offset(Vector2 contentPos) const;  // how far the content is outside its bounds (canvas units)
    Vector2 ChildCenterOffset(int index) const;
    void SetContentPos(Vector2 p);
    Vector2 dragStartContent_, dragStartPointer_, velocity_, lastPos_, snapFrom_, snapTo_;
    bool dragging_ = false, snapping_ = false;
    float snapTime_ = 0;
    int snapIndex_ = -1;
    Vector2 lastNotified_{-1, -1};
};

}  // namespace engine
