#pragma once

#include <QOpenGLWidget>
#include <array>
#include <functional>

#include "platform/Colour.h"

struct GLUquadric;

namespace controls {

class Map3DModel;

// Draws the 3-D map scene with the fixed pipeline. It takes no focus: keys go to the view
// around it.
class Map3DGlView : public QOpenGLWidget {
    Q_OBJECT

public:
    Map3DGlView(const Map3DModel& model, QWidget* parent);
    ~Map3DGlView() override;

    // The clear colour, taken at the next frame.
    void SetBackGroundColor(platform::TColor colour);
    // Frees the quadric while the context is current.
    void DisableOpenGL();
    // The model-view matrix as it stood after the camera's turn in the last frame, column-major.
    const std::array<double, 16>& SceneModelView() const { return sceneModelView_; }

    // One whole frame into the current context, as paintGL draws it.
    void DrawFrame();
    // Into the current context: the clear colour, depth test, blending, lights and material;
    // the viewport and the projection for the view's size.
    void OpenGLInitWorld();
    void OpenGLViewportDef();

    // The whole format the view asks for.
    static QSurfaceFormat Format();

protected:
    void initializeGL() override;
    void resizeGL(int width, int height) override;
    void paintGL() override;

private:
    const Map3DModel& model_;
    platform::TColor background_;
    GLUquadric* quadric_ = nullptr;
    QMetaObject::Connection contextEnds_;
    std::array<double, 16> sceneModelView_{};
};

// Whether this process can make a compatibility context of Map3DGlView's format; asked once.
// Tests replace the answer.
bool OpenGLAvailable();
void SetOpenGLAvailableForTests(std::function<bool()> probe);

}  // namespace controls
