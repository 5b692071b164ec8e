// Draws the 3-D map view on a real X server with the software renderer and probes the frames;
// writes the demo module's map to the gallery for a person to look at.
#include <gtest/gtest.h>

#include <GL/gl.h>
#include <GL/glu.h>
#include <dlfcn.h>
#include <link.h>

#include <QApplication>
#include <QOpenGLContext>
#include <QTest>

#include "controls/map3d/Map3DGlView.h"
#include "controls/map3d/Map3DScene.h"
#include "controls/map3d/Map3DValuePanel.h"
#include "controls/map3d/Zul3DMap.h"
#include "runtime/protozul/scenario/DefaultScenario.h"
#include "tests/controls/GalleryFolder.h"
#include "tests/support/ModuleOnSimulator.h"
#include "tests/support/RecordingMap3DSink.h"

using namespace controls;

namespace {

// A macro, because GTEST_SKIP returns from the function it stands in: inside a helper it would
// leave only the helper and the test would go on. It has to come before the first GlHost, which
// opens a window.
#define SKIP_WITHOUT_DISPLAY()                  \
    if (qEnvironmentVariableIsEmpty("DISPLAY")) \
    GTEST_SKIP() << "no X server: the OpenGL tests need a display"

// Mesa unloads its driver when the display closes, before the leak check runs, and the caches
// the driver keeps for the life of the process then show up as leaks of an unknown module; the
// driver pinned in memory keeps them reachable.
int pinDriver(dl_phdr_info* info, std::size_t, void*) {
    // std::string cannot be built from a null pointer, so a missing name becomes an empty one,
    // which matches neither pattern below.
    const std::string name = info->dlpi_name ? info->dlpi_name : "";
    if (name.find("_dri.so") != std::string::npos || name.find("libgallium") != std::string::npos)
        dlopen(name.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
    // Any other value would end the walk before the remaining libraries are looked at.
    return 0;
}

// A view shown on its own window.
class GlHost {
public:
    // Sizes and loads the view before showing it, then waits until the window is exposed. Pinning
    // comes last because dl_iterate_phdr lists only libraries loaded so far. The wait is checked
    // with EXPECT, since the return inside ASSERT is not allowed in a constructor.
    explicit GlHost(QSize size) {
        window.resize(size);
        view = new TZul3DMap(&window);
        view->setBounds(0, 0, size.width(), size.height());
        view->loaded();
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        QApplication::processEvents();
        dl_iterate_phdr(pinDriver, nullptr);
    }

    Map3DGlView& gl() const { return *view->GlView(); }

    // The next frame, as the view draws it.
    QImage frame() const {
        // Pending events run first, so that a redraw or key the caller has just caused is handled
        // before the grab, which renders the frame itself.
        QApplication::processEvents();
        return gl().grabFramebuffer();
    }

    QWidget window;
    TZul3DMap* view = nullptr;
};

// Where a point of the scene lands in the last frame, y from the top.
QPointF project(Map3DGlView& gl, double x, double y, double z) {
    // glGet needs a current context, and it returns the projection and viewport left by the last
    // frame, so a frame must have been drawn before this is called.
    gl.makeCurrent();
    GLdouble projection[16];
    GLint viewport[4];
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    glGetIntegerv(GL_VIEWPORT, viewport);
    gl.doneCurrent();
    GLdouble wx = 0, wy = 0, wz = 0;
    gluProject(x, y, z, gl.SceneModelView().data(), projection, viewport, &wx, &wy, &wz);
    const double ratio = gl.devicePixelRatioF();
    // GL counts y from the bottom edge, so it is flipped: in a viewport 480 high, 100 becomes 380.
    // The division turns device pixels into widget units.
    return {wx / ratio, (viewport[3] - wy) / ratio};
}

// Each cell's point in the scene, column-major, as the scene places it.
std::vector<std::array<double, 3>> cellPoints(const Map3DModel& model) {
    RecordingMap3DSink sink;
    DrawScene(model, sink);
    std::vector<std::array<double, 3>> points;
    const Map3DStep blue{"colour", {0, 0, 1, 1}};
    // A cell is recognised by blue, push, then the translation that gives its place. Writing the
    // bound as i + 2 keeps the look-ahead inside the list and also holds for fewer than two steps,
    // where size() − 2 would wrap round.
    for (std::size_t i = 0; i + 2 < sink.steps.size(); ++i) {
        if (sink.steps[i] == blue && sink.steps[i + 1].op == "push") {
            const std::vector<double>& at = sink.steps[i + 2].args;
            points.push_back({at[0], at[1], at[2]});
        }
    }
    return points;
}

QColor pixel(const QImage& image, QPointF at) {
    return image.pixelColor(at.toPoint());
}

void save(const QImage& image, const QString& name) {
    const QString path = galleryFolder() + QLatin1Char('/') + name;
    // A failure here returns from save alone; the calling test goes on.
    ASSERT_TRUE(image.save(path)) << qPrintable(path);
    // Reading the file back also catches a picture that was written but cannot be loaded, because
    // its size would then be empty.
    const QImage written(path);
    EXPECT_EQ(written.size(), image.size()) << qPrintable(path);
}

TEST(Map3DGl, ContextIsACompatibilityOne) {
    SKIP_WITHOUT_DISPLAY();
    ASSERT_TRUE(OpenGLAvailable());
    GlHost host(QSize(320, 240));
    ASSERT_NE(host.view->GlView(), nullptr);
    host.frame();
    QOpenGLContext* context = host.gl().context();
    ASSERT_NE(context, nullptr);
    EXPECT_TRUE(context->isValid());
    // project() reads the projection from the fixed-function matrix state, which a core profile
    // lacks. The check is "not core" because contexts older than 3.2 report no profile at all.
    EXPECT_NE(context->format().profile(), QSurfaceFormat::CoreProfile);
}

TEST(Map3DGl, WithoutAMatrixTheFrameIsTheBackgroundAndFollowsIt) {
    SKIP_WITHOUT_DISPLAY();
    GlHost host(QSize(160, 120));
    QImage image = host.frame();
    EXPECT_EQ(image.pixelColor(0, 0), QColor(192, 192, 192));
    // Samples every seventh pixel both ways against the top-left corner and stops at the first
    // that differs.
    for (int y = 0; y < image.height(); y += 7) {
        for (int x = 0; x < image.width(); x += 7)
            ASSERT_EQ(image.pixel(x, y), image.pixel(0, 0)) << x << "," << y;
    }
    host.view->SetBackGroundColor(platform::rgbColour(0, 64, 128));
    host.view->ReDraw();
    EXPECT_EQ(host.frame().pixelColor(80, 60), QColor(0, 64, 128));
}

// Connects to the simulated module, gives its map, breakpoints and two measured values to a view,
// and offers probes that read the pixel where a scene point lands. A probe needs a frame already
// drawn with the current camera, since project() works with that frame's matrices.
class Map3DGlOnDemo : public testing::Test {
protected:
    void SetUp() override {
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            GTEST_SKIP() << "no X server: the OpenGL tests need a display";
        ASSERT_TRUE(on.connect());
        TSerialDataModule& serial = on.serial();
        map = serial.ValueAs<TZulMatrix>(u"MappaAnticipi");
        auto* engineSpeed = serial.ValueAs<TZulPacketData>(u"GiriAttuali");
        auto* throttle = serial.ValueAs<TZulPacketData>(u"TPSReal");
        // A missing value ends the set-up here, and the test body is then not run.
        ASSERT_TRUE(map && engineSpeed && throttle);
        host = std::make_unique<GlHost>(QSize(640, 480));
        TZul3DMap& view = *host->view;
        view.SetMatrix(map);
        view.SetColRef(serial.ValueAs<TZulVector>(u"RifGiri"));
        view.SetRowRef(serial.ValueAs<TZulVector>(u"RiferimentiTPS313"));
        view.SetHorizontalPosition(engineSpeed);
        view.SetVerticalPosition(throttle);
        // Both positions get a value, so that the model has the working point asserted at the end.
        engineSpeed->InitData(4500);
        throttle->InitData(3.0);
        view.SetSphereColor(scDynamic);
        // Column 3, row 2 as a one-cell block; probe() looks for the red cone at that cell.
        view.SetSelection({3, 2, 3, 2});
        ASSERT_TRUE(view.Model().WorkingPoint().has_value());
    }

    // The probes every frame of the demo map passes.
    void probe(const QImage& image, bool mustFrame) {
        const Map3DModel& model = host->view->Model();
        Map3DGlView& gl = host->gl();
        EXPECT_EQ(image.pixelColor(0, 0), QColor(192, 192, 192));
        const std::vector<std::array<double, 3>> points = cellPoints(model);
        ASSERT_EQ(points.size(), model.ListaCelle().size());
        const auto at = [&](int col, int row) {
            // Column-major with both numbers counted from 1: column 3, row 2 is entry 2 × RowCount
            // + 1.
            return points[std::size_t((col - 1) * model.RowCount() + (row - 1))];
        };
        const auto on = [&](const std::array<double, 3>& p, double above = 0) {
            return project(gl, p[0], p[1] + above, p[2]);
        };
        std::size_t highest = 0, lowest = 0;
        for (std::size_t i = 0; i < model.ListaCelle().size(); ++i) {
            if (model.ListaCelle()[i].height > model.ListaCelle()[highest].height)
                highest = i;
            if (model.ListaCelle()[i].height < model.ListaCelle()[lowest].height)
                lowest = i;
        }
        // The default camera cuts the right-hand columns, where the highest cells lie.
        if (image.rect().contains(on(points[highest]).toPoint())) {
            // At the largest value green and blue fall to about half of red; at the smallest all
            // three are equal. Lighting changes the brightness, so the channels are compared with
            // each other rather than with a fixed colour.
            const QColor high = pixel(image, on(points[highest]));
            EXPECT_GT(high.red(), high.green() + 30) << "highest cell";
        } else {
            EXPECT_FALSE(mustFrame) << "highest cell outside the picture";
        }
        const QColor low = pixel(image, on(points[lowest]));
        EXPECT_LE(std::abs(low.red() - low.green()), 6) << "lowest cell";
        EXPECT_LE(std::abs(low.red() - low.blue()), 6) << "lowest cell";
        // Half a unit up is the middle of a cone one unit tall, and clear of the sphere at the
        // cell's point, whose radius is at most 0.25.
        const QColor cone = pixel(image, on(at(3, 2), 0.5));
        EXPECT_GT(cone.red(), 120) << "selected cell's cone";
        EXPECT_LT(cone.green(), 80) << "selected cell's cone";
        EXPECT_LT(cone.blue(), 80) << "selected cell's cone";
        // At the same height over an unselected cell some other colour may show, such as the
        // surface behind it, but not the cone's red.
        const QColor plain = pixel(image, on(at(5, 5), 0.5));
        EXPECT_FALSE(plain.red() > 120 && plain.green() < 80) << "unselected cell";
        // Kept for inside(), which therefore has to be called after this.
        points_ = points;
    }

    bool inside(const QImage& image, int col, int row) const {
        const Map3DModel& model = host->view->Model();
        const auto& p = points_[std::size_t((col - 1) * model.RowCount() + (row - 1))];
        return image.rect().contains(project(host->gl(), p[0], p[1], p[2]).toPoint());
    }

    // Replays the scene into a sink to find the marker, then reads the pixel 1.5 above its tip,
    // the middle of a marker 3 units tall. This holds only with a working point set; otherwise the
    // last translation would belong to something else.
    QColor workingPointColour(const QImage& image) {
        const Map3DModel& model = host->view->Model();
        RecordingMap3DSink sink;
        DrawScene(model, sink);
        const std::vector<Map3DStep> translations = sink.named("translate");
        // The marker's place is the scene's last translation.
        const std::vector<double>& p = translations.back().args;
        return pixel(image, project(host->gl(), p[0], p[1] + 1.5, p[2]));
    }

    // Declared before `host` and so destroyed after it: the view goes before the module whose
    // values it was given.
    ModuleOnSimulator on{protozul::defaultProfile()};
    TZulMatrix* map = nullptr;
    std::unique_ptr<GlHost> host;
    std::vector<std::array<double, 3>> points_;
};

TEST_F(Map3DGlOnDemo, DefaultCamera) {
    const QImage image = host->frame();
    save(image, QStringLiteral("map3d-demo-default.png"));
    // The highest cell may lie outside this picture, but the lowest cell and the two cells probed
    // for a cone must be in it.
    probe(image, false);
    const QColor marker = workingPointColour(image);
    EXPECT_GT(marker.green(), marker.red() + 30) << "working point";
}

TEST_F(Map3DGlOnDemo, FramedCameraShowsTheWholeMap) {
    // This only stores the view; the R key makes it the camera, and the frame has to be drawn
    // after that.
    host->view->SetResetViewValue(-6, 16, 12, 14, 0.05f);
    QTest::keyClick(host->view, Qt::Key_R);
    const QImage image = host->frame();
    save(image, QStringLiteral("map3d-demo.png"));
    probe(image, true);
    const Map3DModel& model = host->view->Model();
    // probe() has just filled the points that inside() reads. With the four corner cells in the
    // picture, the map's full width and depth are framed.
    for (const auto& [col, row] :
         {std::pair{1, 1}, std::pair{model.ColCount(), 1}, std::pair{1, model.RowCount()},
          std::pair{model.ColCount(), model.RowCount()}})
        EXPECT_TRUE(inside(image, col, row)) << col << "," << row;
    const QColor marker = workingPointColour(image);
    EXPECT_GT(marker.green(), marker.red() + 30) << "working point";

    QTest::keyClick(host->view, Qt::Key_Return);
    ASSERT_FALSE(host->view->ValuePanel().isHidden());
    QApplication::processEvents();
    // Grabs the whole widget, because a frame of the GL view alone would not contain the panel
    // lying over it.
    save(host->view->grab().toImage(), QStringLiteral("map3d-demo-panel.png"));
}

}  // namespace
