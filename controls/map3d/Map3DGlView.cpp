/*
 * Hosts the 3-D scene in a QOpenGLWidget and answers whether the fixed pipeline it draws with can
 * be had. Initialisation sets lights, material and blending and makes the quadric; a frame then
 * sets the projection and clear colour again and hands the model to DrawScene through a fresh
 * sink. The quadric is freed when its context announces its end or in the destructor, whichever
 * comes first.
 */
#include "controls/map3d/Map3DGlView.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <algorithm>
#include <cmath>
#include <optional>

#include "controls/map3d/Map3DGlSink.h"
#include "controls/map3d/Map3DModel.h"
#include "controls/map3d/Map3DScene.h"
#include "controls/painted/Colors.h"

namespace controls {

namespace {

std::function<bool()>& probeOverride() {
    static std::function<bool()> probe;
    return probe;
}

bool probeOnce() {
    QOffscreenSurface surface;
    surface.setFormat(Map3DGlView::Format());
    surface.create();
    QOpenGLContext context;
    context.setFormat(Map3DGlView::Format());
    if (!surface.isValid() || !context.create() || !context.makeCurrent(&surface))
        return false;
    // A driver may grant a core profile in spite of the request, and that lacks glBegin and the
    // matrix stack the scene needs.
    const bool fixedPipeline = context.format().profile() != QSurfaceFormat::CoreProfile;
    context.doneCurrent();
    return fixedPipeline;
}

}  // namespace

bool OpenGLAvailable() {
    // Asked before the cached answer, so a replacement works at any time and an empty function
    // brings the real probe back.
    if (probeOverride())
        return probeOverride()();
    static const bool available = probeOnce();
    return available;
}

void SetOpenGLAvailableForTests(std::function<bool()> probe) {
    probeOverride() = std::move(probe);
}

QSurfaceFormat Map3DGlView::Format() {
    QSurfaceFormat format;
    format.setRenderableType(QSurfaceFormat::OpenGL);
    format.setVersion(2, 1);
    format.setProfile(QSurfaceFormat::CompatibilityProfile);
    format.setRedBufferSize(8);
    format.setGreenBufferSize(8);
    format.setBlueBufferSize(8);
    format.setAlphaBufferSize(8);
    // 32 bits of depth are rarely offered; 24 are everywhere.
    format.setDepthBufferSize(24);
    format.setSamples(0);
    return format;
}

Map3DGlView::Map3DGlView(const Map3DModel& model, QWidget* parent)
    : QOpenGLWidget(parent), model_(model), background_(platform::clSilver) {
    setFormat(Format());
    setFocusPolicy(Qt::NoFocus);
}

Map3DGlView::~Map3DGlView() {
    // The base class ends the context after this part of the object is gone.
    disconnect(contextEnds_);
    DisableOpenGL();
}

void Map3DGlView::SetBackGroundColor(platform::TColor colour) {
    background_ = colour;
}

void Map3DGlView::DisableOpenGL() {
    // Makes a second call harmless: the context's signal may already have freed the quadric when
    // the destructor calls.
    if (!quadric_)
        return;
    makeCurrent();
    gluDeleteQuadric(quadric_);
    quadric_ = nullptr;
    doneCurrent();
}

void Map3DGlView::initializeGL() {
    // Moving into another window makes a new context; the quadric belongs to the old one.
    disconnect(contextEnds_);
    contextEnds_ =
        connect(context(), &QOpenGLContext::aboutToBeDestroyed, this, &Map3DGlView::DisableOpenGL);
    OpenGLInitWorld();
    if (!quadric_) {
        quadric_ = gluNewQuadric();
        gluQuadricDrawStyle(quadric_, GLU_FILL);
    }
}

void Map3DGlView::OpenGLInitWorld() {
    const QColor background = fromTColor(background_);
    glClearColor(background.redF(), background.greenF(), background.blueF(), 1);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_NORMALIZE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    const GLfloat ambient[] = {0.7f, 0.7f, 0.7f, 1};
    const GLfloat white[] = {1, 1, 1, 1};
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, white);
    glLightfv(GL_LIGHT0, GL_SPECULAR, white);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    // With this on, glColor4f sets the material; lighting would otherwise ignore the scene's
    // colours.
    glEnable(GL_COLOR_MATERIAL);
    glColorMaterial(GL_FRONT, GL_AMBIENT_AND_DIFFUSE);
    glMaterialf(GL_FRONT, GL_SHININESS, 128);
}

void Map3DGlView::OpenGLViewportDef() {
    const qreal ratio = devicePixelRatioF();
    const int width = int(std::lround(this->width() * ratio));
    // At least 1, since the height divides the aspect ratio below. Sizes are in device pixels: 400
    // at a ratio of 1.5 gives 600.
    const int height = std::max(1, int(std::lround(this->height() * ratio)));
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(40, double(width) / height, 1, 600);
    // The scene's translations and turns must land on the model-view stack, so the mode is put
    // back.
    glMatrixMode(GL_MODELVIEW);
}

void Map3DGlView::resizeGL(int, int) {
    OpenGLViewportDef();
}

void Map3DGlView::paintGL() {
    DrawFrame();
}

void Map3DGlView::DrawFrame() {
    OpenGLViewportDef();
    const QColor background = fromTColor(background_);
    glClearColor(background.redF(), background.greenF(), background.blueF(), 1);
    // DrawScene returns before its own clear when there are no cells, and the sink needs a quadric
    // to refer to.
    if (model_.ListaCelle().empty() || !quadric_) {
        // A framebuffer object keeps no earlier frame to show instead.
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        return;
    }
    // A new sink has seen no turn yet, so sceneModelView_ is captured afresh in this frame.
    Map3DGlSink sink(*quadric_, sceneModelView_);
    DrawScene(model_, sink);
}

}  // namespace controls
