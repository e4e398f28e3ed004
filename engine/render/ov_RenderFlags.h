#pragma once

// Named values of the renderer's integer settings: a model's draw flags, a
// scene's fog equation and hint as the engine reads them, and the window's
// capture sources and file formats. The values are fixed; callers may keep
// passing plain integers.

// Bits of ov_Model::setDrawFlags.
enum ov_DrawFlag : int {
    DRAW_POINTS = 1,
    DRAW_LINES = 2,
    DRAW_FACES = 4,
    // With DRAW_FACES: the back side only (front faces culled).
    DRAW_BACK_FACES = 8,
    // With DRAW_FACES: both sides, culling off.
    DRAW_BOTH_FACES = 16,
    // Texture shapes: drawn by the texture drawer.
    DRAW_TEXTURE = 32,
};

// ov_Fog::setFogEquation values.
enum ov_FogEquation : int {
    FOG_LINEAR = 0,
    FOG_EXP = 1,
    // Drawn like FOG_EXP.
    FOG_EXP2 = 2,
    FOG_OFF = 3,
};

// ov_Fog::setFogHint values; any other value leaves the hint alone.
enum ov_FogHint : int {
    FOG_HINT_FASTEST = 0,
    FOG_HINT_NICEST = 1,
    FOG_HINT_DONT_CARE = 2,
};

// Sources of ov_Window::captureImage and captureToFile.
enum ov_CaptureSource : int {
    CAPTURE_FRONT = 0,
    CAPTURE_BACK = 1,
    CAPTURE_SCREEN = 2,
};

// Formats of ov_Window::captureToFile; any other value writes BMP.
enum ov_CaptureFormat : int {
    CAPTURE_BMP = 0,
    CAPTURE_PNG = 1,
    CAPTURE_JPEG = 2,
};
