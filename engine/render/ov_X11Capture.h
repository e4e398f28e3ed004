#pragma once

class Fl_Window;
class ov_Image;

// Reads the screen pixels under a shown window: its FLTK width x height at
// its position on the screen, top row first, as red, green, blue and alpha
// 255 (the screen is opaque). The image is sized to the window with
// clearing, so parts of the window that lie off the screen stay transparent
// black. False for a null image, a window that is not shown or has no area,
// a screen format that cannot be read, or an X error while reading.
bool ov_CaptureScreenArea(const Fl_Window* window, ov_Image* image);
