// One frame of a 16 × 16 map in the 3-D view, against the same frame replayed with bare
// immediate-mode calls: what the view's scene walk and sink add to the drawing itself.
#include <benchmark/benchmark.h>

#include <GL/gl.h>
#include <GL/glu.h>

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>
#include <QWindow>
#include <chrono>
#include <memory>
#include <vector>

#include "bench/BenchRatio.h"
#include "controls/map3d/Map3DGlView.h"
#include "controls/map3d/Map3DScene.h"
#include "controls/map3d/Zul3DMap.h"
#include "device/values/TZulPacketData.h"
#include "device/values/arrays/TZulMatrix.h"
#include "device/values/arrays/TZulVector.h"

namespace {

constexpr int kCells = 16;
// In seconds, the unit reportPollShare converts the measured time to.
constexpr double kPollPeriod = 0.1;

// The shown view with everything it can draw.
struct Scene {
    Scene() : map(nullptr, 0), rpm(nullptr), throttle(nullptr), speed(nullptr), load(nullptr) {
        map.SetColCount(kCells);
        map.SetRowCount(kCells);
        rpm.SetArrayDimension(kCells);
        throttle.SetArrayDimension(kCells);
        for (int i = 0; i < kCells; ++i) {
            // Breakpoints rise evenly: 800 to 6800 here, 0.3 to 4.8 for the throttle.
            rpm.SetData(800 + 400 * i, i);
            throttle.SetData(0.3 * (i + 1), i);
            // The remainder keeps the heights within 0 to 39 and makes the surface jagged: cell
            // (5, 5) gets 50 % 40 = 10.
            for (int j = 0; j < kCells; ++j)
                map.SetData((i * 7 + j * 3) % 40, i, j);
        }
        window.resize(640, 480);
        // The window is the parent and deletes the view, so the plain pointer kept here must not
        // be deleted.
        view = new controls::TZul3DMap(&window);
        view->setBounds(0, 0, 640, 480);
        view->loaded();
        view->SetMatrix(&map);
        view->SetColRef(&rpm);
        view->SetRowRef(&throttle);
        view->SetHorizontalPosition(&speed);
        view->SetVerticalPosition(&load);
        // Both values fall between breakpoints: 3100 lies between 2800 and 3200, and 2.2 between
        // 2.1 and 2.4.
        speed.InitData(3100);
        load.InitData(2.2);
        view->SetSphereColor(controls::scDynamic);
        view->SetSelection({5, 5, 6, 6});
        view->SetResetViewValue(0, 2.5f, 14, 4, 0.05f);
        window.show();
        // A window is exposed only some time after show(), so the loop runs events until then,
        // sleeping between them instead of spinning.
        while (!window.windowHandle()->isExposed())
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        // sendEvent delivers before it returns, so the event can live on the stack, and it goes
        // straight to the view, whichever widget has the focus.
        QKeyEvent reset(QEvent::KeyPress, Qt::Key_R, Qt::NoModifier, QStringLiteral("r"));
        QApplication::sendEvent(view, &reset);
        QApplication::processEvents();
    }

    controls::Map3DGlView& gl() const { return *view->GlView(); }

    // The view is given pointers to these five values. Members are destroyed in reverse order, so
    // the window, declared after them, goes first and takes the view with it while the values
    // still exist.
    TZulMatrix map;
    TZulVector rpm;
    TZulVector throttle;
    TZulPacketData speed;
    TZulPacketData load;
    QWidget window;
    controls::TZul3DMap* view = nullptr;
};

// Held apart from scene() so that the clean-up routine can empty the slot without creating a
// scene.
std::unique_ptr<Scene>& sceneSlot() {
    static std::unique_ptr<Scene> instance;
    return instance;
}

// Made at first use and gone with the application, whose windows it holds.
Scene& scene() {
    if (!sceneSlot()) {
        sceneSlot() = std::make_unique<Scene>();
        // Qt runs this routine while the application object is being destroyed. Left to the
        // static's own destructor, the widgets would outlive the application. The lambda captures
        // nothing because Qt takes a plain function pointer.
        qAddPostRoutine([] { sceneSlot().reset(); });
    }
    return *sceneSlot();
}

// The frame as plain data: one entry per call, replayed without the scene's walk.
struct Call {
    enum Op {
        Clear,
        Smooth,
        Identity,
        Translate,
        Rotate,
        Push,
        Pop,
        Light,
        LookAt,
        Colour,
        Sphere,
        Cylinder,
        LineWidth,
        LineStrip,
        Triangle
    } op;
    // An index into FlatRecorder::numbers rather than a pointer, because that vector may move its
    // storage as it grows. The count is in doubles, not points: a strip of 4 points has 12.
    std::size_t first;
    std::size_t count;
};

// Stands in for the drawing sink: DrawScene calls the overrides, and each stores its operation and
// arguments without touching OpenGL. The order of the calls is the order of the frame, and replay
// depends on it.
class FlatRecorder : public controls::Map3DSink {
public:
    std::vector<Call> calls;
    std::vector<double> numbers;

    void clear() override { add(Call::Clear, {}); }
    void shadeSmooth() override { add(Call::Smooth, {}); }
    void loadIdentity() override { add(Call::Identity, {}); }
    void translate(double x, double y, double z) override { add(Call::Translate, {x, y, z}); }
    void rotate(double a, double x, double y, double z) override {
        add(Call::Rotate, {a, x, y, z});
    }
    void pushMatrix() override { add(Call::Push, {}); }
    void popMatrix() override { add(Call::Pop, {}); }
    void lightPosition(float x, float y, float z, float w) override {
        add(Call::Light, {x, y, z, w});
    }
    void lookAt(double a, double b, double c, double d, double e, double f, double g, double h,
                double i) override {
        add(Call::LookAt, {a, b, c, d, e, f, g, h, i});
    }
    void colour(float r, float g, float b, float a) override { add(Call::Colour, {r, g, b, a}); }
    void sphere(double r, int sl, int st) override {
        // The whole numbers are stored as doubles with the rest and cast back in replay, which
        // loses nothing for an int.
        add(Call::Sphere, {r, double(sl), double(st)});
    }
    void cylinder(double b, double t, double h, int sl, int st) override {
        add(Call::Cylinder, {b, t, h, double(sl), double(st)});
    }
    void lineWidth(float w) override { add(Call::LineWidth, {w}); }
    void lineStrip(std::span<const controls::Vec3> points) override {
        // The start is taken before the points are appended, and the count is the growth
        // afterwards: 3 points add 9 numbers.
        const std::size_t first = numbers.size();
        for (const controls::Vec3& p : points)
            numbers.insert(numbers.end(), p.begin(), p.end());
        calls.push_back({Call::LineStrip, first, numbers.size() - first});
    }
    // The normal is stored ahead of the corners, since OpenGL applies the current normal to the
    // vertices that follow it.
    void triangle(const controls::Vec3& a, const controls::Vec3& b, const controls::Vec3& c,
                  const controls::Vec3& n) override {
        add(Call::Triangle,
            {n[0], n[1], n[2], a[0], a[1], a[2], b[0], b[1], b[2], c[0], c[1], c[2]});
    }

private:
    // The entry must be made before the numbers are appended, so that its index is that of its
    // first argument. In an empty recording, a translate gets first 0 and count 3, and a rotate
    // after it gets first 3 and count 4.
    void add(Call::Op op, std::initializer_list<double> args) {
        calls.push_back({op, numbers.size(), args.size()});
        numbers.insert(numbers.end(), args);
    }
};

// Needs a current OpenGL context and a height other than zero. Viewport, projection and background
// colour are set here because the recorded calls do not include them.
void replay(const FlatRecorder& frame, GLUquadric* quadric, int width, int height) {
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // The cast avoids integer division: 640 by 480 gives 1.33, not 1.
    gluPerspective(40, double(width) / height, 1, 600);
    glMatrixMode(GL_MODELVIEW);
    glClearColor(0.75f, 0.75f, 0.75f, 1);
    for (const Call& call : frame.calls) {
        // The argument positions used below must match the order in which the recorder's overrides
        // store them.
        const double* a = frame.numbers.data() + call.first;
        switch (call.op) {
            case Call::Clear:
                glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
                break;
            case Call::Smooth:
                glShadeModel(GL_SMOOTH);
                break;
            case Call::Identity:
                glLoadIdentity();
                break;
            case Call::Translate:
                glTranslated(a[0], a[1], a[2]);
                break;
            case Call::Rotate:
                glRotated(a[0], a[1], a[2], a[3]);
                break;
            case Call::Push:
                glPushMatrix();
                break;
            case Call::Pop:
                glPopMatrix();
                break;
            case Call::Light: {
                const GLfloat p[] = {GLfloat(a[0]), GLfloat(a[1]), GLfloat(a[2]), GLfloat(a[3])};
                // OpenGL transforms the position by the modelview matrix of this moment, so the
                // light has to keep its place among the matrix calls.
                glLightfv(GL_LIGHT0, GL_POSITION, p);
                break;
            }
            case Call::LookAt:
                gluLookAt(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8]);
                break;
            case Call::Colour:
                glColor4f(GLfloat(a[0]), GLfloat(a[1]), GLfloat(a[2]), GLfloat(a[3]));
                break;
            case Call::Sphere:
                gluSphere(quadric, a[0], int(a[1]), int(a[2]));
                break;
            case Call::Cylinder:
                gluCylinder(quadric, a[0], a[1], a[2], int(a[3]), int(a[4]));
                break;
            case Call::LineWidth:
                glLineWidth(GLfloat(a[0]));
                break;
            case Call::LineStrip:
                glBegin(GL_LINE_STRIP);
                // Three numbers make one vertex, hence the step.
                for (std::size_t i = 0; i < call.count; i += 3)
                    glVertex3d(a[i], a[i + 1], a[i + 2]);
                glEnd();
                break;
            case Call::Triangle:
                glBegin(GL_TRIANGLES);
                glNormal3d(a[0], a[1], a[2]);
                glVertex3d(a[3], a[4], a[5]);
                glVertex3d(a[6], a[7], a[8]);
                glVertex3d(a[9], a[10], a[11]);
                glEnd();
                break;
        }
    }
}

// Average time of a frame as a percentage of the poll period: 2 ms a frame gives 0.002 / 0.1 * 100
// = 2. The lower bound of 1 avoids a division by zero when no iteration has run.
void reportPollShare(benchmark::State& state, std::chrono::steady_clock::duration spent) {
    const double perFrame = std::chrono::duration<double>(spent).count() /
                            double(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["poll_share_%"] = perFrame / kPollPeriod * 100;
}

void BM_Map3DViewFrame(benchmark::State& state) {
    Scene& s = scene();
    s.gl().makeCurrent();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        s.gl().DrawFrame();
        // Waits until the drawing is done; otherwise the loop could time only the queueing of
        // commands.
        glFinish();
    }
    // The clock is read before the context is released, so the share covers the loop alone.
    reportPollShare(state, std::chrono::steady_clock::now() - start);
    s.gl().doneCurrent();
}
BENCHMARK(BM_Map3DViewFrame)->Unit(benchmark::kMillisecond);

// The model is walked once, ahead of the timed loop, which then holds only the replayed calls and
// the same glFinish as the view's benchmark.
void BM_Map3DBareFrame(benchmark::State& state) {
    Scene& s = scene();
    FlatRecorder frame;
    controls::DrawScene(s.view->Model(), frame);
    s.gl().makeCurrent();
    GLUquadric* quadric = gluNewQuadric();
    // glViewport counts device pixels while widget sizes are logical: a width of 640 at a ratio of
    // 1.5 becomes 960.
    const qreal ratio = s.gl().devicePixelRatioF();
    const int width = int(s.gl().width() * ratio);
    const int height = int(s.gl().height() * ratio);
    for (auto _ : state) {
        replay(frame, quadric, width, height);
        glFinish();
    }
    // Released while the context is still current.
    gluDeleteQuadric(quadric);
    s.gl().doneCurrent();
}
BENCHMARK(BM_Map3DBareFrame)->Unit(benchmark::kMillisecond);

VELMOR_BENCH_RATIO("BM_Map3DViewFrame", "BM_Map3DBareFrame");

}  // namespace
