// Ref<T>: a dereference of an empty handle stops a debug build with the handle's type, where a release build
// would only crash on a null pointer somewhere inside the call.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "support/EngineFixture.h"

using namespace engine;

class LanternKeeper : public Behaviour {
public:
    int lit = 3;
};

namespace {

class RefDeathTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        EngineTest::SetUp();
    }
};

TEST_F(RefDeathTest, DereferencingAnEmptyHandleNamesItsType) {
#ifdef NDEBUG
    GTEST_SKIP() << "the check is in debug builds only";
#else
    Ref<LanternKeeper> kept(GameObject::Create("lantern")->AddComponent<LanternKeeper>());
    EXPECT_EQ(kept->lit, 3) << "a live handle dereferences as before";

    Ref<LanternKeeper> never;
    EXPECT_DEATH((void)never->lit, "dereference of an empty Ref<LanternKeeper>");

    Object::Destroy(kept->gameObject);
    EXPECT_DEATH((void)(*kept).lit, "dereference of an empty Ref<LanternKeeper>") << "destroyed, frame not yet over";
    Frames(1);
    EXPECT_DEATH((void)kept->lit, "dereference of an empty Ref<LanternKeeper>");
    EXPECT_EQ(kept.get(), nullptr) << "reading the pointer of an empty handle is no dereference";
#endif
}

}  // namespace
