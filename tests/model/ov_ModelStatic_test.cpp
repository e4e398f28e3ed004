#include <gtest/gtest.h>

#include "model/ov_Model.h"
#include "model/ov_ModelTreeObject.h"
#include "scene/ov_Scene.h"

// Models, a hierarchy and a scene built before main and destroyed after it:
// the model tree and the display identifiers must outlive all of them (the
// sanitizer build catches any use after their destruction at exit).
namespace {
ov_Model gParent;
ov_Model gChild;
const bool gAttached = gChild.attachTo(&gParent, false);
ov_Scene gScene;
}  // namespace

TEST(ModelStatic, HierarchyBuiltBeforeMainWorks) {
    EXPECT_TRUE(gAttached);
    EXPECT_EQ(gChild.getParent(), &gParent);
    EXPECT_EQ(gParent.nextChild(nullptr), &gChild);
    EXPECT_EQ(ov_GetModelTree().getRoot()->getName(), "modelTree");
    gScene.addModel(&gChild);
    EXPECT_EQ(gScene.getModelList().size(), 1u);
}
