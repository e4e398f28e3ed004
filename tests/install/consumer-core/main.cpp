// Uses the installed maths alone.
#include <math/ov_Vector.h>

#include <cmath>
#include <cstdio>

int main() {
    ov_Vector a(1, 0, 0), b(0, 1, 0);
    // The cross product of the x and y axes is the z axis, so c.z should be 1.
    ov_Vector c = (a ^ b);
    if (std::fabs(c.z - 1) > 1e-12) {
        std::printf("unexpected cross product: %g %g %g\n", c.x, c.y, c.z);
        return 1;
    }
    return 0;
}
