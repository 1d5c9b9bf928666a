// Component lookup by type: the answer for each (component type, asked type) pair is learnt once and reused, so
// it must be right for every later object, whatever the layout of the types involved.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

struct Glows {
    virtual ~Glows() = default;
    virtual int Brightness() const = 0;
};
struct Counts {
    virtual ~Counts() = default;
    int count = 7;
};

class Lamp : public Behaviour, public Glows {
public:
    int Brightness() const override { return 1; }
};
// The interface sits at a different offset from the component than in Lamp.
class Beacon : public Behaviour, public Counts, public Glows {
public:
    int Brightness() const override { return 2; }
    Component* EngineClone() const override { return new Beacon(*this); }
};
class StrongBeacon : public Beacon {
public:
    int Brightness() const override { return 3; }
};

using LookupTest = testing_support::EngineTest;

TEST_F(LookupTest, EveryObjectGetsItsOwnComponentThroughBasesAndInterfaces) {
    for (int round = 0; round < 2; ++round) {  // the second round answers from what the first learnt
        GameObject* a = GameObject::Create("a");
        Lamp* lamp = a->AddComponent<Lamp>();
        GameObject* b = GameObject::Create("b");
        StrongBeacon* strong = b->AddComponent<StrongBeacon>();
        Beacon* beacon = b->AddComponent<Beacon>();

        EXPECT_EQ(a->GetComponent<Glows>(), static_cast<Glows*>(lamp));
        EXPECT_EQ(a->GetComponent<Glows>()->Brightness(), 1);
        EXPECT_EQ(a->GetComponent<Behaviour>(), lamp);
        EXPECT_EQ(a->GetComponent<Beacon>(), nullptr);
        EXPECT_EQ(a->GetComponent<Counts>(), nullptr);

        EXPECT_EQ(b->GetComponent<Glows>(), static_cast<Glows*>(strong)) << "the first match, in order of adding";
        EXPECT_EQ(b->GetComponent<Glows>()->Brightness(), 3);
        EXPECT_EQ(b->GetComponent<Counts>()->count, 7);
        EXPECT_EQ(b->GetComponent<Beacon>(), static_cast<Beacon*>(strong));
        EXPECT_EQ(b->GetComponent<StrongBeacon>(), strong);
        const std::vector<Glows*> all = b->GetComponents<Glows>();
        ASSERT_EQ(all.size(), 2u);
        EXPECT_EQ(all[1], static_cast<Glows*>(beacon));
        EXPECT_EQ(b->transform->GetComponent<Transform>(), b->transform);

        Object::DestroyImmediate(strong);
        EXPECT_EQ(b->GetComponent<Glows>(), static_cast<Glows*>(beacon)) << "a destroyed component is skipped";
        Object::DestroyImmediate(a);
        Object::DestroyImmediate(b);
        Frames(1);
    }
}

TEST_F(LookupTest, CopiesAndChildrenAreFoundByInterface) {
    GameObject* root = GameObject::Create("root");
    GameObject* child = GameObject::Create("child", root->transform);
    child->AddComponent<Beacon>();
    GameObject* copy = Instantiate(root);
    ASSERT_NE(copy->GetComponentInChildren<Glows>(), nullptr);
    EXPECT_EQ(copy->GetComponentInChildren<Glows>()->Brightness(), 2);
    EXPECT_NE(copy->GetComponentInChildren<Glows>(), root->GetComponentInChildren<Glows>());
    EXPECT_EQ(copy->GetComponentsInChildren<Counts>().size(), 1u);
}

}  // namespace
