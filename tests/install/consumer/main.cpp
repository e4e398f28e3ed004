// A program outside the engine's tree that uses the installed headers and
// libraries: it reaches the math, appearance, model and error modules.
#include <appearance/ov_StandardMaterials.h>
#include <math/ov_Vector.h>
#include <model/ov_Model.h>
#include <base/ov_Error.h>

#include <cstdio>

int main() {
    ov_InitStandardMaterials();
    ov_Model model;
    model.glPlace(1, 2, 3);
    ov_Vector p = model.getPosition();
    std::string text = ov_FormatString("%g %g %g", p.x, p.y, p.z);
    if (text != "1 2 3") {
        std::printf("unexpected position: %s\n", text.c_str());
        return 1;
    }
    return 0;
}
