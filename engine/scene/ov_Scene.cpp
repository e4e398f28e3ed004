/*
 * Starts a scene on black with a fourth component of 1, which the float setter also fixes at 1.
 */
#include "scene/ov_Scene.h"

ov_Scene::ov_Scene() {
    setObjectType(OV_SCENE);
    backgroundColor.init(0.0, 0.0, 0.0, 1.0);
}

void ov_Scene::setBackgroundColor(float r, float g, float b) {
    backgroundColor.init(r, g, b, 1.0);
}

void ov_Scene::setBackgroundColor(const ov_Color& color) {
    backgroundColor = color;
}
