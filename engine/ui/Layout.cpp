/*
 * Computes minimum, preferred and flexible sizes for a tree of rectangles and then places the
 * children of layout groups. ForceRebuildLayoutImmediate runs a measuring pass and a placing pass
 * for width, then both again for height, so heights can depend on final widths. Measuring goes
 * from the leaves up and stores its results in layoutMin, layoutPref and layoutFlex of each
 * RectTransform; placing goes from the root down and reads them. Both passes refill a group's
 * children_ just before calling the group, whose methods rely on it.
 */
#include "engine/ui/Layout.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

template <class T>
T* Enabled(GameObject* go) {
    for (Component* c : go->components())
        if (auto* t = component_types::As<T>(c); t && !c->IsDestroyed() && c->isActiveAndEnabled()) return t;
    return nullptr;
}

bool Ignored(GameObject* go) {
    LayoutElement* le = Enabled<LayoutElement>(go);
    return le && le->ignoreLayout;
}

// Children keep their hierarchy order, which becomes the layout order. Inactive ones, and those
// with an enabled LayoutElement that sets ignoreLayout, take no space.
void Gather(RectTransform* rt, std::vector<RectTransform*>& out) {
    out.clear();
    for (Transform* t : rt->transform->children()) {
        GameObject* go = t->gameObject;
        if (!go->activeInHierarchy() || Ignored(go)) continue;
        if (RectTransform* c = go->GetComponent<RectTransform>()) out.push_back(c);
    }
}

void Calc(RectTransform* rt, int axis) {
    GameObject* go = rt->gameObject;
    if (!go->activeInHierarchy()) return;
    // Children are measured first because the group's CalculateLayout below combines their stored
    // sizes.
    for (Transform* t : rt->transform->children())
        if (RectTransform* c = t->gameObject->GetComponent<RectTransform>()) Calc(c, axis);
    float mn = 0, pref = 0, flex = 0;
    if (LayoutGroup* g = Enabled<LayoutGroup>(go)) {
        Gather(rt, g->children_);
        g->CalculateLayout(axis);
        mn = rt->layoutMin[axis];
        pref = rt->layoutPref[axis];
        flex = rt->layoutFlex[axis];
    } else if (Graphic* gr = Enabled<Graphic>(go)) {
        float p = axis == 0 ? gr->preferredWidth() : gr->preferredHeight();
        pref = std::max(0.0f, p);
    }
    // Values of 0 or more replace the measured ones. The preferred size is then raised to the
    // minimum, so a preferred 50 with a minimum of 80 is stored as 80.
    if (LayoutElement* le = Enabled<LayoutElement>(go)) {
        float m = axis ? le->minHeight : le->minWidth, p = axis ? le->preferredHeight : le->preferredWidth,
              f = axis ? le->flexibleHeight : le->flexibleWidth;
        if (m >= 0) mn = m;
        if (p >= 0) pref = p;
        if (f >= 0) flex = f;
    }
    rt->layoutMin[axis] = mn;
    rt->layoutPref[axis] = std::max(mn, pref);
    rt->layoutFlex[axis] = flex;
}

void Apply(RectTransform* rt, int axis) {
    GameObject* go = rt->gameObject;
    if (!go->activeInHierarchy()) return;
    // The fitter resizes this rectangle before its group reads the size, and children are handled
    // after the group has sized them; the reverse order would lay them out in stale rectangles.
    if (ContentSizeFitter* f = Enabled<ContentSizeFitter>(go)) {
        auto mode = axis ? f->verticalFit : f->horizontalFit;
        if (mode == ContentSizeFitter::FitMode::PreferredSize)
            rt->SetSizeWithCurrentAnchors(axis, rt->layoutPref[axis]);
        else if (mode == ContentSizeFitter::FitMode::MinSize)
            rt->SetSizeWithCurrentAnchors(axis, rt->layoutMin[axis]);
    }
    if (LayoutGroup* g = Enabled<LayoutGroup>(go)) {
        Gather(rt, g->children_);
        g->SetLayout(axis);
    }
    for (Transform* t : rt->transform->children())
        if (RectTransform* c = t->gameObject->GetComponent<RectTransform>()) Apply(c, axis);
}

// Treats the anchor's number as a cell in a 3 by 3 grid, row by row from the top: 5 is column 2,
// row 1, giving 1.0 across and 0.5 down.
float AlignFraction(TextAnchor a, int axis) { return axis == 0 ? ((int)a % 3) * 0.5f : ((int)a / 3) * 0.5f; }

// Places a child along an axis measured from the parent's left (axis 0) or top (axis 1) edge.
void SetChildAlongAxis(RectTransform* c, int axis, float pos, float size, bool setSize) {
    Vector2 amin = c->anchorMin(), amax = c->anchorMax();
    // Both anchors move to one edge on this axis, so the size delta is the size itself; the other
    // axis keeps its anchors.
    amin[axis] = amax[axis] = axis == 0 ? 0.0f : 1.0f;
    c->SetAnchors(amin, amax);
    if (setSize) {
        Vector2 sd = c->sizeDelta();
        sd[axis] = size;
        c->SetSizeDelta(sd);
    } else {
        size = c->rect().size()[axis];
    }
    Vector2 ap = c->anchoredPosition();
    Vector2 pv = c->pivot();
    // The anchored position refers to the pivot and y grows upwards, so the distance from the top
    // is negated. With pivot 0.5, a child 100 wide at 20 gets x = 70, and one 40 high at 20 gets y
    // = -40.
    ap[axis] = axis == 0 ? pos + size * pv.x : -pos - size * (1 - pv.y);
    c->SetAnchoredPosition(ap);
}

}  // namespace

float LayoutRebuilder::GetMinSize(RectTransform* rt, int axis) { return rt->layoutMin[axis]; }
float LayoutRebuilder::GetPreferredSize(RectTransform* rt, int axis) {
    return std::max(rt->layoutMin[axis], rt->layoutPref[axis]);
}
float LayoutRebuilder::GetFlexibleSize(RectTransform* rt, int axis) { return rt->layoutFlex[axis]; }

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform* root) {
    if (!root) return;
    for (int axis = 0; axis < 2; ++axis) {
        Calc(root, axis);
        Apply(root, axis);
    }
}

// ---- horizontal and vertical ----

void HorizontalOrVerticalLayoutGroup::CalculateLayout(int axis) {
    RectTransform* rt = GetRect(gameObject);
    // True when axis is the stacking direction: sizes add up along it, while across it the largest
    // child decides.
    bool main = (axis == 0) != vertical_;
    bool control = axis == 0 ? childControlWidth : childControlHeight;
    bool expand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
    float pad = axis == 0 ? padding.horizontal() : padding.vertical();
    float tmin = pad, tpref = pad, tflex = 0;
    int n = 0;
    for (RectTransform* c : children_) {
        float mn, pref, flex;
        if (control) {
            mn = LayoutRebuilder::GetMinSize(c, axis);
            pref = LayoutRebuilder::GetPreferredSize(c, axis);
            flex = LayoutRebuilder::GetFlexibleSize(c, axis);
        } else {
            mn = pref = c->sizeDelta()[axis];
            flex = 0;
        }
        if (expand) flex = std::max(flex, 1.0f);
        if (main) {
            // Spacing goes in front of each child but the first. Three children of 50 with spacing
            // 10 and total padding 20 give 190.
            tmin += mn + (n ? spacing : 0);
            tpref += pref + (n ? spacing : 0);
            tflex += flex;
        } else {
            tmin = std::max(tmin, mn + pad);
            tpref = std::max(tpref, pref + pad);
            tflex = std::max(tflex, flex);
        }
        ++n;
    }
    rt->layoutMin[axis] = tmin;
    rt->layoutPref[axis] = std::max(tmin, tpref);
    rt->layoutFlex[axis] = tflex;
}

void HorizontalOrVerticalLayoutGroup::SetLayout(int axis) {
    RectTransform* rt = GetRect(gameObject);
    bool main = (axis == 0) != vertical_;
    bool control = axis == 0 ? childControlWidth : childControlHeight;
    bool expand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
    float size = rt->rect().size()[axis];
    float start = axis == 0 ? padding.left : padding.top;
    float pad = axis == 0 ? padding.horizontal() : padding.vertical();
    float align = AlignFraction(childAlignment, axis);
    int count = (int)children_.size();
    auto childSizes = [&](RectTransform* c, float& mn, float& pref, float& flex) {
        if (control) {
            mn = LayoutRebuilder::GetMinSize(c, axis);
            pref = LayoutRebuilder::GetPreferredSize(c, axis);
            flex = LayoutRebuilder::GetFlexibleSize(c, axis);
        } else {
            mn = pref = c->sizeDelta()[axis];
            flex = 0;
        }
        if (expand) flex = std::max(flex, 1.0f);
    };
    if (!main) {
        float inner = size - pad;
        for (RectTransform* c : children_) {
            float mn, pref, flex;
            childSizes(c, mn, pref, flex);
            // A controlled child is capped at the inner size, or fills it when flexible, but its
            // minimum wins: with inner 100 and a minimum of 120 a centred child overflows by 10 on
            // both sides.
            float s = control ? std::max(mn, flex > 0 ? inner : std::min(pref, inner)) : c->rect().size()[axis];
            SetChildAlongAxis(c, axis, start + (inner - s) * align, s, control);
        }
        return;
    }
    float tmin = rt->layoutMin[axis], tpref = rt->layoutPref[axis], tflex = rt->layoutFlex[axis];
    float pos = start;
    if (tflex == 0 && tpref < size) pos += (size - tpref) * align;
    // Between the minimum and preferred totals, controlled children move the same fraction from
    // their minimum to their preferred size: totals of 100 and 200 in a size of 150 give 0.5.
    // Above the preferred total the surplus is split by flexible weight, so 60 extra over a weight
    // of 3 gives 20 per unit.
    float minMaxLerp = tpref > tmin ? Mathf::Clamp01((size - tmin) / (tpref - tmin)) : 1.0f;
    float flexMul = (tflex > 0 && size > tpref) ? (size - tpref) / tflex : 0;
    for (int k = 0; k < count; ++k) {
        RectTransform* c = children_[reverseArrangement ? count - 1 - k : k];
        float mn, pref, flex;
        childSizes(c, mn, pref, flex);
        float s = mn + (pref - mn) * minMaxLerp + flex * flexMul;
        if (!control) s = control ? s : c->rect().size()[axis] + flex * flexMul * 0;
        SetChildAlongAxis(c, axis, pos, s, control);
        pos += s + spacing;
    }
}

// ---- grid ----

void GridLayoutGroup::GridSize(int& cols, int& rows) const {
    int n = (int)children_.size();
    RectTransform* rt = const_cast<GridLayoutGroup*>(this)->gameObject->GetComponent<RectTransform>();
    if (constraint == Constraint::FixedColumnCount) {
        cols = std::max(1, constraintCount);
        rows = (n + cols - 1) / cols;
    } else if (constraint == Constraint::FixedRowCount) {
        rows = std::max(1, constraintCount);
        cols = (n + rows - 1) / rows;
    } else {
        float w = rt ? rt->rect().width : 0;
        // A row of cells has one gap fewer than cells, so one spacing is added before dividing:
        // width 320, padding 20, cells of 90 and spacing 10 give 310 / 100, so 3 columns. The
        // 0.001 keeps rounding errors from losing a column that just fits.
        cols = std::max(1, (int)std::floor((w - padding.horizontal() + spacing.x + 0.001f) / (cellSize.x + spacing.x)));
        rows = (n + cols - 1) / cols;
    }
    cols = std::max(1, std::min(cols, std::max(1, n)));
    rows = std::max(1, rows);
}

void GridLayoutGroup::CalculateLayout(int axis) {
    RectTransform* rt = GetRect(gameObject);
    int n = (int)children_.size();
    int cols, rows;
    // The final width is not known yet in this pass, so a flexible grid asks for a nearly square
    // shape: 10 children prefer 4 columns, with one column as the minimum.
    if (axis == 0) {
        if (constraint == Constraint::FixedColumnCount)
            cols = constraintCount;
        else if (constraint == Constraint::FixedRowCount)
            cols = (n + constraintCount - 1) / std::max(1, constraintCount);
        else
            cols = (int)std::ceil(std::sqrt((float)n));
        cols = std::max(1, cols);
        float pref = padding.horizontal() + cols * cellSize.x + (cols - 1) * spacing.x;
        rt->layoutMin[0] = constraint == Constraint::Flexible ? padding.horizontal() + cellSize.x : pref;
        rt->layoutPref[0] = pref;
        rt->layoutFlex[0] = 0;
    } else {
        GridSize(cols, rows);
        // An empty grid asks for its padding only, although GridSize reports one row.
        if (n == 0) rows = 0;
        float pref = padding.vertical() + rows * cellSize.y + std::max(0, rows - 1) * spacing.y;
        rt->layoutMin[1] = rt->layoutPref[1] = pref;
        rt->layoutFlex[1] = 0;
    }
}

void GridLayoutGroup::SetLayout(int axis) {
    RectTransform* rt = GetRect(gameObject);
    int n = (int)children_.size();
    int cols, rows;
    GridSize(cols, rows);
    bool right = startCorner == Corner::UpperRight || startCorner == Corner::LowerRight;
    bool bottom = startCorner == Corner::LowerLeft || startCorner == Corner::LowerRight;
    int usedCols = std::min(cols, n), usedRows = std::min(rows, (n + cols - 1) / std::max(1, cols));
    if (startAxis == Axis::Vertical) usedRows = std::min(rows, n), usedCols = (n + rows - 1) / std::max(1, rows);
    float spaceX = usedCols * cellSize.x + std::max(0, usedCols - 1) * spacing.x;
    float spaceY = usedRows * cellSize.y + std::max(0, usedRows - 1) * spacing.y;
    Rect r = rt->rect();
    float startX = padding.left + (r.width - padding.horizontal() - spaceX) * AlignFraction(childAlignment, 0);
    float startY = padding.top + (r.height - padding.vertical() - spaceY) * AlignFraction(childAlignment, 1);
    for (int i = 0; i < n; ++i) {
        int x, y;
        if (startAxis == Axis::Horizontal)
            x = i % cols, y = i / cols;
        else
            y = i % rows, x = i / rows;
        // Mirrors within the used cells, so with 3 used columns the first child goes to column 2
        // and filling proceeds to the left.
        if (right) x = usedCols - 1 - x;
        if (bottom) y = usedRows - 1 - y;
        // Each pass writes its own axis only, and the cell size is forced on the child whatever
        // size it asked for.
        if (axis == 0)
            SetChildAlongAxis(children_[i], 0, startX + (cellSize.x + spacing.x) * x, cellSize.x, true);
        else
            SetChildAlongAxis(children_[i], 1, startY + (cellSize.y + spacing.y) * y, cellSize.y, true);
    }
}

}  // namespace engine
