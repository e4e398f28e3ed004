#pragma once

// Axis selector used by rotations, scales and block setters: 0 = x, 1 = y,
// 2 = z. A plain int so that callers may pass any value; operations document
// what they do with values other than these three.
using ov_Axis = int;

constexpr ov_Axis AXIS_X = 0;
constexpr ov_Axis AXIS_Y = 1;
constexpr ov_Axis AXIS_Z = 2;
