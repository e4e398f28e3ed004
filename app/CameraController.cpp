#include "CameraController.h"

#include "math/ov_Axis.h"
#include "model/ov_Model.h"
#include "render/ov_Window.h"

namespace {

// Where the camera stood before this frame's pan and zoom moves; shared by
// all controllers of the process.
ov_Vector panSavedPosition(0.0, 0.0, 0.0);
ov_Vector zoomSavedPosition(0.0, 0.0, 0.0);

// The wheel never brings the camera closer to the focus point than this.
constexpr double kWheelStep = 5.0;
constexpr double kWheelMinDistance = 5.0;

double distance(const ov_Vector& a, const ov_Vector& b) {
    return (a - b).length();
}

}  // namespace

CameraController::CameraController(ov_Window* window, ov_Model* camera)
    : window(window), camera(camera) {}

bool CameraController::buttonDown(int button) const {
    return window->isMouseButtonDown(button, insideOnly);
}

void CameraController::readPointer(int& x, int& y) const {
    window->getMousePosition(x, y, insideOnly);
}

void CameraController::updatePan() {
    if (!window || !camera) return;
    bool down = buttonDown(panButton);
    if (!panDragging && down) {
        readPointer(prevX, prevY);
        panDragging = true;
        return;
    }
    if (!panDragging || !down) {
        panDragging = false;
        return;
    }
    panSavedPosition = camera->getPosition();
    readPointer(curX, curY);
    // Window y grows downwards; the camera's y axis upwards.
    camera->loShift(-(curX - prevX) / moveDivisor, (curY - prevY) / moveDivisor, 0.0);
    focus += camera->getPosition() - panSavedPosition;
    readPointer(prevX, prevY);
}

void CameraController::updateZoom() {
    if (!window || !camera) return;
    zoomSavedPosition = camera->getPosition();
    // The Shift keys count wherever the pointer is.
    bool shift = window->isSpecialKeyDown(KEY_SHIFT_L, false) ||
                 window->isSpecialKeyDown(KEY_SHIFT_R, false);

    int wheel = window->takeWheelDelta();
    camera->loShift(0.0, 0.0, wheel * kWheelStep);
    if (distance(camera->getPosition(), focus) < kWheelMinDistance) {
        camera->glPlace(zoomSavedPosition);
    }

    bool chord = buttonDown(zoomButtonA) && buttonDown(zoomButtonB);
    bool shiftDrag = buttonDown(rotateButton) && shift;
    if (!zoomDragging && (chord || shiftDrag)) {
        readPointer(prevX, prevY);
        zoomDragging = true;
        return;
    }
    if (!zoomDragging || !(chord || shiftDrag)) {
        zoomDragging = false;
        return;
    }
    readPointer(curX, curY);
    camera->loShift(0.0, 0.0, (curY - prevY) / moveDivisor + (prevX - curX) / moveDivisor);
    if (distance(camera->getPosition(), focus) < minDistance) {
        // Also undoes this frame's wheel movement.
        camera->glPlace(zoomSavedPosition);
    }
    readPointer(prevX, prevY);
}

void CameraController::rotateBy(int dx, int dy) {
    camera->glRotateWithVec(focus, AXIS_Y, dx / rotateDivisor);
    // The camera's right-hand direction: tilt about the horizontal line
    // through the focus point.
    ov_Vector axis = (camera->getVec() ^ camera->getUpvec());
    camera->glRotateWithVec(focus, focus + axis, dy / rotateDivisor);
}

void CameraController::updateRotation() {
    if (!window || !camera) return;
    bool down = buttonDown(rotateButton);
    if (!rotateDragging && down) {
        readPointer(prevX, prevY);
        rotateDragging = true;
        lastDX = lastDY = 0;
        return;
    }
    if (rotateDragging && down) {
        readPointer(curX, curY);
        rotateBy(prevX - curX, prevY - curY);
        lastDX = prevX - curX;
        lastDY = prevY - curY;
        prevX = curX;
        prevY = curY;
        return;
    }
    rotateDragging = false;
    if (inertia) rotateBy(lastDX, lastDY);
}
