#pragma once

#include "appearance/ov_Material.h"

// The 40 standard materials for quick colouring. They exist from program
// start with the default material values (so a program-wide object of a
// user's program may copy them while it is constructed) and receive their
// own values from ov_InitStandardMaterials, which a program calls once
// before using them. They are never destroyed.
void ov_InitStandardMaterials();

extern ov_Material& ov_StdTeal;
extern ov_Material& ov_StdMatteGray;
extern ov_Material& ov_StdTerracotta;
extern ov_Material& ov_StdGlossyGreen;
extern ov_Material& ov_StdGlossyNavy;
extern ov_Material& ov_StdMetallicOchre;
extern ov_Material& ov_StdGlossyMoss;
extern ov_Material& ov_StdSand;
extern ov_Material& ov_StdMauve;
extern ov_Material& ov_StdSkyBlue;
extern ov_Material& ov_StdGlossyYellow;
extern ov_Material& ov_StdGlossyRed;
extern ov_Material& ov_StdGlossyEmerald;
extern ov_Material& ov_StdRed;
extern ov_Material& ov_StdPink;
extern ov_Material& ov_StdDarkRed;
extern ov_Material& ov_StdOrange;
extern ov_Material& ov_StdTan;
extern ov_Material& ov_StdBrown;
extern ov_Material& ov_StdAmber;
extern ov_Material& ov_StdCream;
extern ov_Material& ov_StdOlive;
extern ov_Material& ov_StdGreen;
extern ov_Material& ov_StdYellowGreen;
extern ov_Material& ov_StdCyan;
extern ov_Material& ov_StdPaleCyan;
extern ov_Material& ov_StdBlue;
extern ov_Material& ov_StdLightBlue;
extern ov_Material& ov_StdDarkGreen;
extern ov_Material& ov_StdDarkBlue;
extern ov_Material& ov_StdDarkPurple;
extern ov_Material& ov_StdViolet;
extern ov_Material& ov_StdMagenta;
extern ov_Material& ov_StdLavender;
extern ov_Material& ov_StdRose;
extern ov_Material& ov_StdLightGray;
extern ov_Material& ov_StdGray;
extern ov_Material& ov_StdDarkGray;
extern ov_Material& ov_StdNearBlack;
extern ov_Material& ov_StdBlack;
