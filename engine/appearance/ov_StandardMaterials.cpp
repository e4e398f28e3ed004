/*
 * Holds a fixed set of named materials in static storage and gives them their colours from a
 * table. Each name is a reference bound to one storage slot, and each table row points at the slot
 * it fills. Until ov_InitStandardMaterials runs, every slot holds the default material; the call
 * then resets each slot and applies the row values that differ from the defaults. Copies taken
 * before the call therefore keep the default look.
 */
#include "appearance/ov_StandardMaterials.h"

#include "base/ov_StaticStorage.h"

namespace {

// Sizes both the storage and the table. A table with fewer rows would still compile, but the
// missing rows would have null targets, which the initialiser dereferences.
constexpr int Count = 40;

// Constant-initialised with the default material and never destroyed: the
// names below are usable before main and until the process ends.
OV_CONSTINIT ov_StaticStorage<ov_Material, Count> storage;

// One material's settings. Emission and alpha have no field here because they keep the values init
// gives them, 0 and 1.
struct Row {
    ov_Material* target;
    float ambient[3];
    float diffuse[3];
    float specular[3];
    float shininess;
};

// In the order the initialiser sets them.
const Row table[Count] = {
    {&storage.items[0], {0.1f, 0.2f, 0.2f}, {0.0f, 0.5f, 0.5f}, {0.2f, 0.2f, 0.2f}, 60.0f},
    {&storage.items[1], {0.2f, 0.2f, 0.2f}, {0.4f, 0.4f, 0.4f}, {0.01f, 0.01f, 0.01f}, 10.0f},
    {&storage.items[2], {0.1f, 0.07f, 0.07f}, {0.44f, 0.17f, 0.1f}, {0.6f, 0.39f, 0.1f}, 16.0f},
    {&storage.items[3], {0.04f, 0.11f, 0.07f}, {0.09f, 0.39f, 0.18f}, {0.08f, 0.67f, 0.1f}, 14.0f},
    {&storage.items[4], {0.01f, 0.03f, 0.21f}, {0.07f, 0.12f, 0.49f}, {0.53f, 0.52f, 0.91f}, 11.0f},
    {&storage.items[5], {0.36f, 0.28f, 0.18f}, {0.56f, 0.52f, 0.29f}, {0.72f, 0.45f, 0.4f}, 33.0f},
    {&storage.items[6], {0.15f, 0.28f, 0.23f}, {0.23f, 0.47f, 0.19f}, {0.37f, 0.68f, 0.28f}, 20.0f},
    {&storage.items[7], {0.32f, 0.29f, 0.18f}, {0.64f, 0.61f, 0.5f}, {0.4f, 0.29f, 0.17f}, 15.0f},
    {&storage.items[8], {0.21f, 0.09f, 0.23f}, {0.64f, 0.54f, 0.6f}, {0.4f, 0.26f, 0.37f}, 15.0f},
    {&storage.items[9], {0.01f, 0.22f, 0.4f}, {0.2f, 0.66f, 0.92f}, {0.47f, 0.74f, 0.74f}, 17.0f},
    {&storage.items[10], {0.18f, 0.14f, 0.0f}, {0.84f, 0.86f, 0.07f}, {0.92f, 0.82f, 0.49f}, 17.0f},
    {&storage.items[11], {0.14f, 0.0f, 0.0f}, {0.62f, 0.0f, 0.0f}, {1.0f, 0.46f, 0.46f}, 18.0f},
    {&storage.items[12], {0.0f, 0.1f, 0.0f}, {0.0f, 0.7f, 0.0f}, {0.47f, 0.98f, 0.49f}, 17.0f},
    {&storage.items[13], {0.3f, 0.3f, 0.3f}, {0.7f, 0.0f, 0.0f}, {0.2f, 0.2f, 0.2f}, 17.0f},
    {&storage.items[14], {0.6f, 0.2f, 0.3f}, {0.9f, 0.55f, 0.55f}, {0.2f, 0.2f, 0.2f}, 17.0f},
    {&storage.items[15], {0.2f, 0.0f, 0.0f}, {0.4f, 0.0f, 0.0f}, {0.2f, 0.2f, 0.2f}, 17.0f},
    {&storage.items[16], {0.3f, 0.3f, 0.3f}, {0.8f, 0.3f, 0.0f}, {0.2f, 0.2f, 0.2f}, 17.0f},
    {&storage.items[17], {0.3f, 0.3f, 0.3f}, {0.8f, 0.6f, 0.4f}, {0.2f, 0.2f, 0.2f}, 17.0f},
    {&storage.items[18], {0.2f, 0.1f, 0.0f}, {0.35f, 0.15f, 0.0f}, {0.2f, 0.2f, 0.2f}, 17.0f},
    {&storage.items[19], {0.3f, 0.3f, 0.3f}, {0.8f, 0.6f, 0.0f}, {0.2f, 0.2f, 0.2f}, 17.0f},
    {&storage.items[20], {0.3f, 0.3f, 0.3f}, {0.8f, 0.7f, 0.6f}, {0.2f, 0.2f, 0.2f}, 17.0f},
    {&storage.items[21], {0.3f, 0.3f, 0.3f}, {0.4f, 0.3f, 0.0f}, {0.2f, 0.2f, 0.2f}, 17.0f},
    {&storage.items[22], {0.3f, 0.3f, 0.3f}, {0.0f, 0.5f, 0.0f}, {0.2f, 0.2f, 0.2f}, 17.0f},
    {&storage.items[23], {0.3f, 0.3f, 0.3f}, {0.5f, 0.7f, 0.3f}, {0.2f, 0.2f, 0.2f}, 17.0f},
    {&storage.items[24], {0.3f, 0.3f, 0.3f}, {0.0f, 0.6f, 0.6f}, {0.2f, 0.2f, 0.2f}, 17.0f},
    {&storage.items[25], {0.3f, 0.3f, 0.3f}, {0.5f, 0.7f, 0.7f}, {0.2f, 0.2f, 0.2f}, 17.0f},
    {&storage.items[26], {0.3f, 0.3f, 0.3f}, {0.0f, 0.0f, 0.7f}, {0.2f, 0.2f, 0.2f}, 17.0f},
    {&storage.items[27], {0.3f, 0.3f, 0.3f}, {0.4f, 0.4f, 0.9f}, {0.2f, 0.2f, 0.2f}, 17.0f},
    {&storage.items[28], {0.1f, 0.4f, 0.1f}, {0.0f, 0.2f, 0.0f}, {0.2f, 0.2f, 0.2f}, 17.0f},
    {&storage.items[29], {0.1f, 0.1f, 0.4f}, {0.0f, 0.0f, 0.25f}, {0.2f, 0.2f, 0.2f}, 17.0f},
    {&storage.items[30], {0.3f, 0.1f, 0.3f}, {0.3f, 0.0f, 0.3f}, {0.2f, 0.2f, 0.2f}, 17.0f},
    {&storage.items[31], {0.3f, 0.3f, 0.3f}, {0.4f, 0.0f, 0.8f}, {0.2f, 0.2f, 0.2f}, 17.0f},
    {&storage.items[32], {0.3f, 0.3f, 0.3f}, {0.7f, 0.0f, 0.7f}, {0.2f, 0.2f, 0.2f}, 17.0f},
    {&storage.items[33], {0.3f, 0.3f, 0.3f}, {0.5f, 0.4f, 0.9f}, {0.2f, 0.2f, 0.2f}, 17.0f},
    {&storage.items[34], {0.5f, 0.3f, 0.4f}, {0.9f, 0.5f, 0.7f}, {0.2f, 0.2f, 0.2f}, 17.0f},
    {&storage.items[35], {0.3f, 0.3f, 0.3f}, {0.8f, 0.8f, 0.8f}, {0.1f, 0.1f, 0.1f}, 17.0f},
    {&storage.items[36], {0.3f, 0.3f, 0.3f}, {0.6f, 0.6f, 0.6f}, {0.1f, 0.1f, 0.1f}, 17.0f},
    {&storage.items[37], {0.3f, 0.3f, 0.3f}, {0.2f, 0.2f, 0.2f}, {0.1f, 0.1f, 0.1f}, 17.0f},
    {&storage.items[38], {0.3f, 0.3f, 0.3f}, {0.04f, 0.04f, 0.04f}, {0.2f, 0.2f, 0.2f}, 17.0f},
    {&storage.items[39], {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, 17.0f},
};

// Compares exactly, without the tolerance of ov_Color's own ==, so a row value very close to a
// default is still stored. Alpha is left out, and rgb must point to at least three floats.
bool same(const ov_Color& c, const float* rgb) {
    return c.getR() == rgb[0] && c.getG() == rgb[1] && c.getB() == rgb[2];
}

}  // namespace

// The slot number ties a name to its table row, so moving one without the other gives the name
// another material's colours. Slot 0 gets ambient (0.1, 0.2, 0.2), diffuse (0, 0.5, 0.5) and
// shininess 60; its specular equals the default 0.2.
OV_CONSTINIT ov_Material& ov_StdTeal = storage.items[0];
OV_CONSTINIT ov_Material& ov_StdMatteGray = storage.items[1];
OV_CONSTINIT ov_Material& ov_StdTerracotta = storage.items[2];
OV_CONSTINIT ov_Material& ov_StdGlossyGreen = storage.items[3];
OV_CONSTINIT ov_Material& ov_StdGlossyNavy = storage.items[4];
OV_CONSTINIT ov_Material& ov_StdMetallicOchre = storage.items[5];
OV_CONSTINIT ov_Material& ov_StdGlossyMoss = storage.items[6];
OV_CONSTINIT ov_Material& ov_StdSand = storage.items[7];
OV_CONSTINIT ov_Material& ov_StdMauve = storage.items[8];
// This row differs from the defaults in all three colours but keeps shininess 17, so setShininess
// is not called for it.
OV_CONSTINIT ov_Material& ov_StdSkyBlue = storage.items[9];
OV_CONSTINIT ov_Material& ov_StdGlossyYellow = storage.items[10];
OV_CONSTINIT ov_Material& ov_StdGlossyRed = storage.items[11];
OV_CONSTINIT ov_Material& ov_StdGlossyEmerald = storage.items[12];
// From here to ov_StdRose the rows keep the default specular and shininess. This one has the
// default ambient too, so its diffuse (0.7, 0, 0) is the one value applied after the reset.
OV_CONSTINIT ov_Material& ov_StdRed = storage.items[13];
OV_CONSTINIT ov_Material& ov_StdPink = storage.items[14];
OV_CONSTINIT ov_Material& ov_StdDarkRed = storage.items[15];
OV_CONSTINIT ov_Material& ov_StdOrange = storage.items[16];
OV_CONSTINIT ov_Material& ov_StdTan = storage.items[17];
OV_CONSTINIT ov_Material& ov_StdBrown = storage.items[18];
OV_CONSTINIT ov_Material& ov_StdAmber = storage.items[19];
OV_CONSTINIT ov_Material& ov_StdCream = storage.items[20];
OV_CONSTINIT ov_Material& ov_StdOlive = storage.items[21];
OV_CONSTINIT ov_Material& ov_StdGreen = storage.items[22];
OV_CONSTINIT ov_Material& ov_StdYellowGreen = storage.items[23];
OV_CONSTINIT ov_Material& ov_StdCyan = storage.items[24];
OV_CONSTINIT ov_Material& ov_StdPaleCyan = storage.items[25];
OV_CONSTINIT ov_Material& ov_StdBlue = storage.items[26];
OV_CONSTINIT ov_Material& ov_StdLightBlue = storage.items[27];
// Has its own ambient, whose green of 0.4 is stronger than the 0.2 in its diffuse.
OV_CONSTINIT ov_Material& ov_StdDarkGreen = storage.items[28];
OV_CONSTINIT ov_Material& ov_StdDarkBlue = storage.items[29];
OV_CONSTINIT ov_Material& ov_StdDarkPurple = storage.items[30];
OV_CONSTINIT ov_Material& ov_StdViolet = storage.items[31];
OV_CONSTINIT ov_Material& ov_StdMagenta = storage.items[32];
OV_CONSTINIT ov_Material& ov_StdLavender = storage.items[33];
OV_CONSTINIT ov_Material& ov_StdRose = storage.items[34];
// The three grays from here lower specular to 0.1 and differ from each other in diffuse alone:
// 0.8, 0.6 and 0.2.
OV_CONSTINIT ov_Material& ov_StdLightGray = storage.items[35];
OV_CONSTINIT ov_Material& ov_StdGray = storage.items[36];
OV_CONSTINIT ov_Material& ov_StdDarkGray = storage.items[37];
OV_CONSTINIT ov_Material& ov_StdNearBlack = storage.items[38];
// Diffuse already is 0 by default, so ambient and specular are what the initialiser has to set to
// 0 here.
OV_CONSTINIT ov_Material& ov_StdBlack = storage.items[39];

// Refills the slots in place, so the references stay bound to the same objects. A repeated call
// discards changes a program made to these materials in between.
void ov_InitStandardMaterials() {
    const ov_Material defaults;
    for (const Row& row : table) {
        ov_Material& m = *row.target;
        // The reset must come before the comparisons below: they test the row against the
        // defaults, not against m, so a skipped setter relies on m already holding the default. If
        // a program had set ov_StdRed's ambient to 0.5, the ambient setter would be skipped and
        // 0.5 would survive without this.
        m.init();
        // A value equal to the default is left as init set it.
        if (!same(defaults.getAmbient(), row.ambient)) {
            m.setAmbient(row.ambient[0], row.ambient[1], row.ambient[2]);
        }
        if (!same(defaults.getDiffuse(), row.diffuse)) {
            m.setDiffuse(row.diffuse[0], row.diffuse[1], row.diffuse[2]);
        }
        if (!same(defaults.getSpecular(), row.specular)) {
            m.setSpecular(row.specular[0], row.specular[1], row.specular[2]);
        }
        // Exact comparison works because 17 is exact in a float.
        if (defaults.getShininess() != row.shininess) m.setShininess(row.shininess);
    }
}
