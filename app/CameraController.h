#pragma once

#include "math/ov_Vector.h"

class ov_Model;
class ov_Window;

// Moves a camera model with the mouse, polling the render window once per
// frame: a right-button drag orbits about a focus point, a middle-button drag
// pans camera and focus together, and the wheel, a left-and-right drag or a
// Shift-and-right drag moves toward or away from the focus point. Call
// updatePan, updateZoom and updateRotation every frame, in this order.
class CameraController {
  public:
    // Borrows both; they must outlive the controller.
    CameraController(ov_Window* window, ov_Model* camera);

    // Middle-button drag: the scene follows the pointer.
    void updatePan();
    // Wheel (5 units a notch, never closer than 5 to the focus) and the two
    // zoom drags (never closer than the minimum distance).
    void updateZoom();
    // Right-button drag: 200 pixels turn the camera one radian about the
    // focus point; with inertia the last step repeats after release.
    void updateRotation();

    const ov_Vector& getFocus() const { return focus; }
    void setFocus(const ov_Vector& point) { focus = point; }
    void setInertia(bool on) { inertia = on; }
    bool getInertia() const { return inertia; }

  private:
    bool buttonDown(int button) const;
    void readPointer(int& x, int& y) const;
    // The two turns of a rotation step, by pointer differences in pixels.
    void rotateBy(int dx, int dy);

    ov_Window* window;
    ov_Model* camera;
    ov_Vector focus{0.0, 0.0, 0.0};
    int curX = 0, curY = 0;
    int prevX = 0, prevY = 0;
    int lastDX = 0, lastDY = 0;
    bool rotateDragging = false, zoomDragging = false, panDragging = false;
    int rotateButton = 2;
    int zoomButtonA = 0;
    int zoomButtonB = 2;
    int panButton = 1;
    bool insideOnly = false;
    double moveDivisor = 10.0;
    double rotateDivisor = 200.0;
    double minDistance = 1.0;
    bool inertia = false;
};
