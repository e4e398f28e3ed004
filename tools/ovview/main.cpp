// ovview: opens a model file in a window and lets the mouse move around it.
//
//   ovview FILE [--object NAME] [--merge] [--format F] [--size WxH]
//               [--snapshot OUT.png] [--frame N | --time T]
//
// The model is framed on open and lit from the viewer's upper right; the
// mouse orbits (right button), pans (middle button) and zooms (wheel) as in
// the demo. Keys: f flat, s smooth, w wireframe, p points, n face normals,
// r reset the camera, space play/pause, left/right step frames, c capture to
// a PNG beside the file, Esc or closing the window quits.

#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <FL/gl.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "CameraController.h"
#include "ModelFile.h"
#include "appearance/ov_StandardMaterials.h"
#include "base/ov_Error.h"
#include "fileio/ov_BVHMotion.h"
#include "model/ov_Model.h"
#include "render/ov_Window.h"
#include "scene/ov_Perspective.h"
#include "scene/ov_Scene.h"
#include "shape/ov_IndexFaceSet.h"
#include "shape/ov_Light.h"

namespace {

// Loads one file, builds a scene around it and runs a window on it until it is closed, or draws a
// few frames, writes a PNG and exits. main parses, loads and hands the model to Viewer::run, which
// keeps plain pointers into it. run sets things up in a fixed order: the scene and skeleton, then
// the starting pose, then the camera, because framing measures the pose. After that each turn of
// the loop draws first and then polls keys, animation and mouse, so a change shows in the next
// frame. animationTime is the one position that stepping, playing and the title share.
constexpr double kFovy = 45.0 * 3.14159265358979323846 / 180.0;

const char* const kUsage =
    "usage: ovview FILE [options]\n"
    "Shows a model or motion file: STL (text or binary), DXF, VRML 2.0, MQO,\n"
    "DirectX .X, BVH, SMF, RDS or HRC, chosen by the file's extension.\n"
    "\n"
    "options:\n"
    "  --object NAME       the MQO object or .X mesh to show (default: the first)\n"
    "  --merge             merge corners at equal positions\n"
    "  --format F          read as format F (stl, dxf, wrl, mqo, x, bvh, smf, rds, hrc)\n"
    "  --size WxH          window size in pixels (default 800x600)\n"
    "  --mode M            start drawing as flat, smooth, wireframe or points (default flat)\n"
    "  --snapshot OUT.png  draw one frame into OUT.png and exit, without interaction\n"
    "  --frame N           start at animation frame N (BVH), or key time N (.X)\n"
    "  --time T            start at animation time T: seconds (BVH) or the file's key time (.X)\n"
    "  --help              show this text\n"
    "\n"
    "keys: f flat, s smooth, w wireframe, p points, n face normals, r reset the camera,\n"
    "      space play/pause, left/right step the animation, c capture a PNG beside the file,\n"
    "      Esc quits. Mouse: right drag orbits, middle drag pans, the wheel zooms.\n";

// A frame or time of -1 means not given, since 0 is a valid start for both. mode holds the letter
// of the key that selects the same drawing.
struct Options {
    std::string file;
    std::string format;
    LoadOptions load;
    int width = 800, height = 600;
    std::string snapshot;
    char mode = 'f';
    int frame = -1;
    double time = -1.0;
};

// Exits with status 2 and a short message on a bad command line.
[[noreturn]] void usageError(const std::string& message) {
    std::fprintf(stderr, "ovview: %s\n(ovview --help shows the usage)\n", message.c_str());
    std::exit(2);
}

Options parseArguments(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Advances the loop's own i, so the value is not taken for the file name on the next turn.
        auto value = [&](const char* name) -> std::string {
            if (i + 1 >= argc) usageError(std::string(name) + " needs a value");
            return argv[++i];
        };
        if (a == "--help" || a == "-h") {
            std::fputs(kUsage, stdout);
            std::exit(0);
        } else if (a == "--object") {
            o.load.object = value("--object");
        } else if (a == "--merge") {
            o.load.merge = true;
        } else if (a == "--format") {
            o.format = value("--format");
        } else if (a == "--size") {
            std::string v = value("--size");
            int w = 0, h = 0;
            char x = 0, rest = 0;
            // The fourth conversion is there to fail: 800x600 gives exactly 3, while 800x600px
            // gives 4 and 800 gives 1, and both of those are refused.
            if (std::sscanf(v.c_str(), "%d%c%d%c", &w, &x, &h, &rest) != 3 ||
                (x != 'x' && x != 'X') || w < 16 || h < 16 || w > 8192 || h > 8192)
                usageError("--size wants WxH, each 16 to 8192");
            o.width = w, o.height = h;
        } else if (a == "--mode") {
            std::string v = value("--mode");
            if (v == "flat" || v == "smooth" || v == "wireframe" || v == "points") {
                // The four words start with different letters, and these are the letters setMode
                // takes: points becomes 'p'.
                o.mode = v[0] == 'w' ? 'w' : v[0];
            } else {
                usageError("--mode wants flat, smooth, wireframe or points");
            }
        } else if (a == "--snapshot") {
            o.snapshot = value("--snapshot");
        } else if (a == "--frame") {
            char* end = nullptr;
            std::string v = value("--frame");
            long n = std::strtol(v.c_str(), &end, 10);
            // end must have reached the end of the text, so 12a is refused. The upper limit keeps
            // the cast to int in range and also catches the huge value strtol returns on overflow.
            if (*end != '\0' || n < 0 || n > 100000000) usageError("--frame wants a frame number");
            o.frame = static_cast<int>(n);
        } else if (a == "--time") {
            char* end = nullptr;
            std::string v = value("--time");
            double t = std::strtod(v.c_str(), &end);
            // strtod accepts nan and inf as numbers. Written as !(t >= 0.0) the test refuses nan
            // along with negatives, and isfinite refuses inf.
            if (*end != '\0' || !(t >= 0.0) || !std::isfinite(t))
                usageError("--time wants seconds");
            o.time = t;
        } else if (!a.empty() && a[0] == '-') {
            usageError("unknown option " + a);
        } else if (o.file.empty()) {
            o.file = a;
        } else {
            usageError("one file at a time");
        }
    }
    if (o.file.empty()) usageError("no file given");
    // run looks at frame first, so a time given beside it would go unused without a word.
    if (o.frame >= 0 && o.time >= 0.0) usageError("--frame and --time exclude each other");
    return o;
}

// Lines along the face normals, one per face from its centre, drawn as the
// edges of degenerate triangles (centre, tip, centre again).
void buildNormals(ov_IndexFaceSet& mesh, double length, ov_IndexFaceSet& out) {
    mesh.updateNormals();
    // Face normals are made only for a mesh that still has none after the update; the loop below
    // reads one per face.
    if (!mesh.hasFaceNormals()) mesh.makeFaceNormals();
    std::vector<ov_Vector> points;
    std::vector<std::vector<int>> faces;
    const int n = mesh.getVerticesPerFace();
    for (int f = 0; f < mesh.getFaceSize(); ++f) {
        ov_Vector c(0, 0, 0);
        for (int k = 0; k < n; ++k) c += mesh.getPosVec(mesh.getFaceData(f, k));
        // The centre is the mean of the corners: a triangle at (0,0,0), (3,0,0) and (0,3,0) gives
        // (1,1,0).
        c = c * (1.0 / n);
        ov_Vector tip = c + mesh.getFaceNormal(f) * length;
        const int base = static_cast<int>(points.size());
        points.push_back(c);
        points.push_back(tip);
        points.push_back(c);
        // Vertex numbers in a face count from 1. For the second face base is 3, so it uses points
        // 4, 5 and 6.
        faces.push_back({base + 1, base + 2, base + 3});
    }
    out.makeIFSet(&points, &faces, nullptr, false);
}

// Files disagree about winding: faces seen from behind are filled and lit
// like front faces, so a mesh wound inside out does not show up black.
class MeshModel : public ov_Model {
  public:
    // Two-sided lighting is state of the whole GL context, so postDraw switches it back and models
    // drawn later are not affected.
    void preDraw() override { glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_TRUE); }
    void postDraw() override { glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_FALSE); }
};

// Call run once per Viewer. Models and scene are given the addresses of members such as meshModel,
// jointSphere and normals, so these must stay in place for as long as the scene is in use.
class Viewer {
  public:
    explicit Viewer(const Options& o) : opts(o) {}

    int run(LoadedModel& model);

  private:
    void frameModel();
    void setMode(char mode);
    void toggleNormals();
    void capture();
    void updateTitle();
    bool pressed(char key);
    bool pressedSpecial(int code);
    void buildSkeleton();
    void showAnimation();
    void stepAnimation(int direction);
    void advanceAnimation();

    // A reference to main's options, which must outlive the viewer.
    const Options& opts;
    // Borrowed from the LoadedModel passed to run; null when the file held no geometry, as motion
    // is when it held no joints.
    ov_IndexFaceSet* mesh = nullptr;
    ov_BVHMotion* motion = nullptr;
    bool animatedMesh = false;
    // Skeleton of a motion: a sphere at every joint and lines to its children.
    ov_IndexFaceSet jointSphere;
    // Owns the line sets whose plain pointers the joints hold. Through unique_ptr the sets keep
    // their addresses while the vector grows. The same goes for jointBalls, and both are declared
    // before scene, so they are destroyed after it.
    std::vector<std::unique_ptr<ov_IndexFaceSet>> bones;
    std::vector<std::unique_ptr<ov_Model>> jointBalls;
    // Animation: playing, and where it stands (BVH frame, or .X key time).
    bool playing = false;
    double animationTime = 0.0;
    std::chrono::steady_clock::time_point lastTick;
    // view is a child widget of top. Being declared after top it is destroyed first and takes
    // itself out of its parent, so top does not delete it a second time.
    std::unique_ptr<Fl_Window> top;
    std::unique_ptr<ov_Window> view;
    ov_Model camera, lightModel, normalsModel;
    MeshModel meshModel;
    ov_Light light{LIGHT_PARALLEL};
    ov_IndexFaceSet normals;
    // The lines are built on the first n key and kept; normalsShown tells whether they are in the
    // scene now.
    bool normalsBuilt = false, normalsShown = false;
    ov_Scene scene;
    ov_Perspective projection{kFovy, 0.1, 1000.0};
    std::unique_ptr<CameraController> controller;
    ov_Vector centre{0, 0, 0};
    double radius = 1.0;
    std::map<char, bool> keyWasDown;
    std::map<int, bool> specialWasDown;
    int captures = 0;
    std::string title;
};

// True only on the turn in which the key goes down, so holding it steps once. Ask once per turn
// for a key: a second call would already find it marked as down. A code not seen before starts as
// up, because the map creates its entry as false.
bool Viewer::pressedSpecial(int code) {
    bool down = view->isSpecialKeyDown(code, false);
    bool& was = specialWasDown[code];
    bool edge = down && !was;
    was = down;
    return edge;
}

// Gives each joint a ball, and lines to its children where it has some. It leaves the motion at
// frame 0, so run has to call it before choosing the starting pose.
void Viewer::buildSkeleton() {
    // Bounds of the joints in the first frame give the ball size.
    motion->setFrame(0);
    ov_Vector low = motion->getJointModel(0)->getWorldPosition(), high = low;
    for (int i = 0; i < motion->getJointCount(); ++i) {
        ov_Vector p = motion->getJointModel(i)->getWorldPosition();
        low = ov_Vector(std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z));
        high = ov_Vector(std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z));
    }
    double extent = (high - low).length();
    // Joints that all lie in one point have no extent; 1 stands in, so the balls still have a
    // size. The negated test catches NaN too.
    if (!(extent > 1e-9)) extent = 1.0;
    // The balls scale with the skeleton: a diagonal of 200 gives a size of 2.4.
    jointSphere.makeSphere(4, extent * 0.012);
    for (int i = 0; i < motion->getJointCount(); ++i) {
        ov_Model* joint = motion->getJointModel(i);
        // Lines from the joint to each child, in the joint's own frame, drawn
        // as the edges of degenerate triangles.
        std::vector<ov_Vector> points;
        std::vector<std::vector<int>> faces;
        for (int c = 0; c < motion->getJointCount(); ++c) {
            // Children are found by comparing parent pointers, so the whole list is searched once
            // for each joint.
            if (motion->getJointModel(c)->getParent() != joint) continue;
            const int base = static_cast<int>(points.size());
            points.push_back(ov_Vector(0, 0, 0));
            // The offset is measured in this joint's frame, so the lines turn with the joint and
            // need no rebuilding from frame to frame.
            points.push_back(motion->getJointOffset(c));
            points.push_back(ov_Vector(0, 0, 0));
            faces.push_back({base + 1, base + 2, base + 3});
        }
        // A joint without children gets no shape of its own, just the ball attached to it.
        if (!faces.empty()) {
            auto lines = std::make_unique<ov_IndexFaceSet>();
            lines->makeIFSet(&points, &faces, nullptr, false);
            joint->setShape(lines.get());
            joint->setDrawFlags(2);
            joint->setLineDrawColor(0.1f, 0.1f, 0.1f);
            // Moving the unique_ptr does not move the set itself, so the pointer given to the
            // joint above stays valid.
            bones.push_back(std::move(lines));
        }
        auto ball = std::make_unique<ov_Model>();
        ball->setShape(&jointSphere);
        ball->setMaterial(ov_StdAmber);
        ball->attachTo(joint, false);
        scene.addModel(joint);
        scene.addModel(ball.get());
        jointBalls.push_back(std::move(ball));
    }
}

// Brings the model to animationTime. A still mesh is left as it is, so run can call this without
// asking what was loaded.
void Viewer::showAnimation() {
    if (motion) {
        motion->setFrame(static_cast<int>(animationTime));
        // Read back, so that animationTime holds the frame the motion really stands at, and no
        // fraction.
        animationTime = motion->getCurrentFrame();
    } else if (animatedMesh) {
        mesh->setAnimationTime(animationTime);
    }
}

void Viewer::stepAnimation(int direction) {
    if (motion) {
        const int n = motion->getFrameCount();
        if (n <= 0) return;
        // Wraps at both ends. Adding n keeps the remainder from going negative: with 100 frames, a
        // step back from 0 gives 99 and a step on from 99 gives 0.
        animationTime = (static_cast<int>(animationTime) + direction + n) % n;
    } else if (animatedMesh) {
        // Key times move by one whole unit and stop at 0 instead of wrapping.
        animationTime = std::max(0.0, animationTime + direction);
    } else {
        return;
    }
    showAnimation();
}

// Called on each turn of the loop, playing or not, because it also keeps the clock current.
void Viewer::advanceAnimation() {
    auto now = std::chrono::steady_clock::now();
    const double seconds = std::chrono::duration<double>(now - lastTick).count();
    if (!playing) {
        // While paused the clock moves along, so the length of a pause is not made up when play
        // resumes.
        lastTick = now;
        return;
    }
    if (motion) {
        // A motion without a positive frame time plays at 30 frames a second.
        const double frameTime = motion->getFrameTime() > 0 ? motion->getFrameTime() : 1.0 / 30;
        // lastTick stays put here, so short turns add up: with a frame time of 0.04 s and turns of
        // 0.016 s, the third turn reaches 0.048 and steps. At most one frame passes per turn, so
        // slow drawing slows the motion instead of skipping frames.
        if (seconds < frameTime) return;
        lastTick = now;
        stepAnimation(1);
    } else if (animatedMesh) {
        // Key times are the file's own units; thirty of them a second plays
        // the usual files at their pace.
        lastTick = now;
        // A turn of 0.02 s adds 0.6 of a unit; the fraction is kept, so the movement does not
        // depend on the drawing rate.
        animationTime += seconds * 30.0;
        showAnimation();
    }
}

// The same test as pressedSpecial, for character keys, with its own record of which were down.
bool Viewer::pressed(char key) {
    bool down = view->isKeyDown(key, false);
    bool& was = keyWasDown[key];
    bool edge = down && !was;
    was = down;
    return edge;
}

// Finds a sphere around the model as it is posed now, then sets the clipping planes and places the
// camera to suit. Run once at the start and again on the r key, it picks up a pose that has
// changed since.
void Viewer::frameModel() {
    ov_Vector low, high;
    if (mesh && meshBounds(*mesh, low, high)) {
        centre = (low + high) * 0.5;
        // The radius is the farthest vertex from the centre, often less than half the box's
        // diagonal: points at distance 1 along the axes give 1, where the box would give 1.73.
        radius = 0.0;
        for (const ov_FVector& p : mesh->getPositions())
            radius = std::max(radius, (ov_Vector(p) - centre).length());
    } else if (motion && motion->getJointCount() > 0) {
        std::vector<ov_Vector> points;
        // World positions follow the current frame, so the start pose must be set before this.
        for (int i = 0; i < motion->getJointCount(); ++i)
            points.push_back(motion->getJointModel(i)->getWorldPosition());
        low = high = points.front();
        for (const ov_Vector& p : points) {
            low = ov_Vector(std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z));
            high = ov_Vector(std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z));
        }
        centre = (low + high) * 0.5;
        radius = 0.0;
        for (const ov_Vector& p : points) radius = std::max(radius, (p - centre).length());
    }
    // A single point, or a radius that is not finite, would put the eye on the centre or nowhere;
    // 1 gives a usable distance.
    if (!(radius > 1e-9) || !std::isfinite(radius)) radius = 1.0;
    // The sphere fits the vertical field of view with a little room.
    const double distance = radius / std::sin(projection.getFovy() / 2.0) * 1.1;
    // For a radius of 1 the distance is 1 / sin(22.5 degrees) * 1.1, about 2.87, so near is 0.87
    // and far 6.87. The floor of a thousandth of the distance keeps near above zero should a wider
    // field of view bring the eye within two radii.
    projection.setNear(std::max(distance - radius * 2.0, distance * 1e-3));
    projection.setFar(distance + radius * 4.0);
    scene.setProjection(projection);
    // A three-quarter view from the front, a little from the right and above:
    // models that are long along one axis are not seen end-on.
    ov_Vector from(0.5, 0.35, 1.0);
    // The vector is about 1.17 long; without this the eye would stand that much farther off than
    // the planes were computed for.
    from.normalize();
    const ov_Vector eye = centre + from * distance;
    camera.glPlace(eye.x, eye.y, eye.z);
    camera.glFocus(centre);
    camera.glUpvec(0, 1, 0);
    // The controller gets the same centre the camera looks at, so r also resets the point it works
    // around.
    if (controller) controller->setFocus(centre);
}

// f and s share their draw flags and differ in smooth mode alone. w and p leave smooth mode as it
// was, which does no harm since f and s both set it. Other letters change nothing.
void Viewer::setMode(char mode) {
    switch (mode) {
        case 'f':
            meshModel.setDrawFlags(4 | 16);
            meshModel.setSmoothMode(false);
            break;
        case 's':
            meshModel.setDrawFlags(4 | 16);
            meshModel.setSmoothMode(true);
            break;
        case 'w':
            meshModel.setDrawFlags(2);
            break;
        case 'p':
            meshModel.setDrawFlags(1);
            break;
        default:
            break;
    }
}

void Viewer::toggleNormals() {
    if (!mesh) return;
    if (!normalsBuilt) {
        // The lines are a twentieth of the model's radius long: 0.5 for a radius of 10.
        buildNormals(*mesh, radius * 0.05, normals);
        normalsModel.setShape(&normals);
        normalsModel.setDrawFlags(2);
        normalsModel.setLineDrawColor(0.9f, 0.1f, 0.1f);
        normalsBuilt = true;
    }
    normalsShown = !normalsShown;
    if (normalsShown) {
        scene.addModel(&normalsModel);
    } else {
        // Only the scene lets go of the model; the lines stay built for the next press.
        scene.removeModel(&normalsModel);
    }
}

void Viewer::capture() {
    std::string base = opts.file;
    const size_t dot = base.find_last_of('.');
    // The dot counts only in the last part of the path: a/part.stl becomes a/part, but in
    // a.v2/part a slash follows the dot, so the name is kept whole.
    if (dot != std::string::npos && base.find('/', dot) == std::string::npos) base.erase(dot);
    // The number rises before the attempt, so a failed capture uses one up. Counting starts at 1
    // in each run: a/part-1.png, a/part-2.png.
    const std::string out = base + "-" + std::to_string(++captures) + ".png";
    if (view->captureToFile(out.c_str(), 1, 1)) {
        std::printf("ovview: captured %s\n", out.c_str());
    } else {
        std::fprintf(stderr, "ovview: cannot write %s\n", out.c_str());
    }
    // Flushed so that the message appears at once even when stdout goes to a pipe.
    std::fflush(stdout);
}

void Viewer::updateTitle() {
    std::string t = "ovview: " + opts.file;
    if (mesh)
        t += " - " + std::to_string(mesh->getPosSize()) + " vertices, " +
             std::to_string(mesh->getFaceSize()) + " faces";
    if (motion)
        t += " - " + std::to_string(motion->getJointCount()) + " joints, frame " +
             std::to_string(motion->getCurrentFrame()) + " of " +
             std::to_string(motion->getFrameCount());
    else if (animatedMesh)
        t += ov_FormatString(" - time %g", animationTime);
    if (playing) t += " (playing)";
    // Called on each turn, so the window's label is touched only when the text differs from the
    // last one.
    if (t != title) {
        title = t;
        top->copy_label(title.c_str());
    }
}

int Viewer::run(LoadedModel& model) {
    mesh = model.mesh.get();
    motion = model.motion.get();
    animatedMesh = model.animated();
    top = std::make_unique<Fl_Window>(opts.width, opts.height, "ovview");
    view = std::make_unique<ov_Window>(0, 0, opts.width, opts.height, "ovview view");
    // A new window collects the widgets created after it, which is how view became its child; end
    // stops that.
    top->end();
    top->resizable(view.get());

    // Must come before the standard materials are used, here and in buildSkeleton.
    ov_InitStandardMaterials();
    if (mesh) {
        meshModel.setShape(mesh);
        meshModel.setMaterial(ov_StdLightGray);
        meshModel.setLineDrawColor(0.1f, 0.1f, 0.1f);
        meshModel.setPointDrawColor(0.1f, 0.1f, 0.1f);
        meshModel.setDrawFlags(4 | 16);
        scene.addModel(&meshModel);
        setMode(opts.mode);
    }
    // The light rides with the camera, so it always comes from the upper right.
    lightModel.setShape(&light);
    lightModel.setMaterial(ov_StdLightGray);
    lightModel.attachTo(&camera, false);
    lightModel.glPlace(0, 0, 0);
    // In the camera's frame the light shines to the left, down and ahead, which makes it come from
    // the upper right.
    lightModel.glFocus(-1, -1, -2);
    scene.addModel(&lightModel);
    scene.setBackgroundColor(0.8f, 0.8f, 0.8f);
    scene.setCamera(&camera);
    view->attachScene(&scene);
    // Made before frameModel runs, which passes it the centre of the model.
    controller = std::make_unique<CameraController>(view.get(), &camera);
    if (motion) buildSkeleton();
    if (opts.frame >= 0) {
        animationTime = opts.frame;
        showAnimation();
    } else if (opts.time >= 0.0) {
        if (motion) {
            motion->setTime(opts.time);
            // The motion turns seconds into a frame; reading that back puts animationTime in
            // frames, the unit stepping and playing use.
            animationTime = motion->getCurrentFrame();
        } else {
            animationTime = opts.time;
        }
        showAnimation();
    } else {
        showAnimation();
    }
    frameModel();
    updateTitle();

    top->show();
    view->show();
    Fl::check();

    if (!opts.snapshot.empty()) {
        // A few frames so that the window is mapped and drawn at its size.
        for (int i = 0; i < 200 && !view->hasDrawn(); ++i) {
            view->requestFrame(false);
            Fl::wait(0.02);
        }
        for (int i = 0; i < 3; ++i) {
            view->requestFrame(false);
            Fl::check();
        }
        if (!view->hasDrawn() || !view->captureToFile(opts.snapshot.c_str(), 1, 1)) {
            std::fprintf(stderr, "ovview: cannot write the snapshot %s\n", opts.snapshot.c_str());
            return 1;
        }
        return 0;
    }

    for (;;) {
        if (!top->visible()) {
            // A minimised window is still shown but not visible: the loop sleeps until an event
            // comes instead of drawing. It ends when no window is left.
            if (Fl::wait() == 0) break;
            if (!top->shown()) break;
            continue;
        }
        if (!view->requestFrame(true)) break;
        if (Fl::check() == 0) break;
        if (!top->shown()) break;
        // Until the view has drawn once, keys and mouse are left alone.
        if (!view->hasDrawn()) continue;

        for (char k : {'f', 's', 'w', 'p'})
            if (pressed(k)) setMode(k);
        if (pressed('n')) toggleNormals();
        if (pressed('r')) frameModel();
        if (pressed('c')) capture();
        if (pressed(' ')) playing = !playing;
        if (pressedSpecial(KEY_RIGHT)) stepAnimation(1);
        if (pressedSpecial(KEY_LEFT)) stepAnimation(-1);
        // Comes after the keys, so a press of space takes effect in the same turn.
        advanceAnimation();
        controller->updatePan();
        controller->updateZoom();
        controller->updateRotation();
        // Last, so the title tells the frame and play state this turn ended with.
        updateTitle();
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    Options opts = parseArguments(argc, argv);
    ModelFormat format =
        opts.format.empty() ? formatFromPath(opts.file) : formatFromName(opts.format);
    // Also reached by a --format name that is not known; it counts as a failed file with status 1,
    // not as a bad command line.
    if (format == ModelFormat::Unknown) {
        std::fprintf(stderr, "ovview: %s: unknown format (use --format)\n", opts.file.c_str());
        return 1;
    }
    LoadedModel model;
    std::string error;
    // Loading comes before the window is made, so a bad file gives just a message.
    if (!loadModel(opts.file, format, opts.load, model, error)) {
        std::fprintf(stderr, "ovview: %s\n", error.c_str());
        return 1;
    }
    // opts and model are declared before the viewer and so outlive it, as its reference and
    // pointers to them require.
    Viewer viewer(opts);
    return viewer.run(model);
}
