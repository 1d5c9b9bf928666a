#pragma once
// Automatic layout: horizontal, vertical and grid groups place their children; a ContentSizeFitter sizes its
// object to its content; LayoutElement overrides what a child asks for. Disabling a group (SetEnabled(false))
// leaves the children where it put them, so they can then be animated freely; enabling it lays them out again.
// Layout runs per canvas before drawing and raycasts, only when something changed.
#include "engine/core/Behaviour.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine {

struct RectOffset {
    float left = 0, right = 0, top = 0, bottom = 0;
    float horizontal() const { return left + right; }
    float vertical() const { return top + bottom; }
};

// What a child asks of a layout group; -1 leaves the value to its graphic (or 0).
class LayoutElement : public Behaviour {
public:
    bool ignoreLayout = false;
    float minWidth = -1, minHeight = -1, preferredWidth = -1, preferredHeight = -1;
    float flexibleWidth = -1, flexibleHeight = -1;
    void SetDirty() { UIVersion::Bump(); }
    void OnEnable() override { UIVersion::Bump(); }
    void OnDisable() override { UIVersion::Bump(); }
};

class LayoutGroup : public Behaviour {
public:
    RectOffset padding;
    TextAnchor childAlignment = TextAnchor::UpperLeft;
    void SetDirty() { UIVersion::Bump(); }
    void OnEnable() override { UIVersion::Bump(); }
    void OnDisable() override { UIVersion::Bump(); }

    // ---- engine internals: the layout pass ----
    virtual void CalculateLayout(int axis) = 0;  // this element's min / preferred / flexible from the children
    virtual void SetLayout(int axis) = 0;        // children's rectangles along the axis
    std::vector<RectTransform*> children_;       // laid-out children, gathered by the pass
};

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
    float spacing = 0;
    bool childControlWidth = false, childControlHeight = false;  // the group sets their sizes
    bool childForceExpandWidth = true, childForceExpandHeight = true;
    bool reverseArrangement = false;
    void CalculateLayout(int axis) override;
    void SetLayout(int axis) override;

protected:
    bool vertical_ = false;
};
class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    HorizontalLayoutGroup() { vertical_ = false; }
};
class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    VerticalLayoutGroup() { vertical_ = true; }
};

class GridLayoutGroup : public LayoutGroup {
public:
    enum class Corner { UpperLeft, UpperRight, LowerLeft, LowerRight };
    enum class Axis { Horizontal, Vertical };
    enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };
    Vector2 cellSize{100, 100};
    Vector2 spacing{0, 0};
    Corner startCorner = Corner::UpperLeft;
    Axis startAxis = Axis::Horizontal;
    Constraint constraint = Constraint::Flexible;
    int constraintCount = 2;
    void CalculateLayout(int axis) override;
    void SetLayout(int axis) override;
    void GridSize(int& cols, int& rows) const;
};

class ContentSizeFitter : public Behaviour {
public:
    enum class FitMode { Unconstrained, MinSize, PreferredSize };
    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::Unconstrained;
    void SetDirty() { UIVersion::Bump(); }
    void OnEnable() override { UIVersion::Bump(); }
    void OnDisable() override { UIVersion::Bump(); }
};

struct LayoutRebuilder {
    // Lays out the tree under `root` now (both axes).
    static void ForceRebuildLayoutImmediate(RectTransform* root);
    // Min, preferred and flexible size of an element on an axis, as a layout group sees it.
    static float GetMinSize(RectTransform* rt, int axis);
    static float GetPreferredSize(RectTransform* rt, int axis);
    static float GetFlexibleSize(RectTransform* rt, int axis);
};

}  // namespace engine
