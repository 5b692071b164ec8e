#pragma once

#include <array>

#include "controls/map3d/Map3DSink.h"

struct GLUquadric;

namespace controls {

// The scene's steps as immediate-mode OpenGL and GLU calls into the current context.
class Map3DGlSink : public Map3DSink {
public:
    // `quadric` draws the spheres and cones; `afterTurn` receives the model-view matrix after
    // the first turn about the vertical axis, which is the camera's.
    Map3DGlSink(GLUquadric& quadric, std::array<double, 16>& afterTurn)
        : quadric_(quadric), afterTurn_(afterTurn) {}

    void clear() override;
    void shadeSmooth() override;
    void loadIdentity() override;
    void translate(double x, double y, double z) override;
    void rotate(double angle, double x, double y, double z) override;
    void pushMatrix() override;
    void popMatrix() override;
    void lightPosition(float x, float y, float z, float w) override;
    void lookAt(double eyeX, double eyeY, double eyeZ, double centreX, double centreY,
                double centreZ, double upX, double upY, double upZ) override;
    void colour(float red, float green, float blue, float alpha) override;
    void sphere(double radius, int slices, int stacks) override;
    void cylinder(double base, double top, double height, int slices, int stacks) override;
    void lineWidth(float width) override;
    void lineStrip(std::span<const Vec3> points) override;
    void triangle(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& normal) override;

private:
    GLUquadric& quadric_;
    std::array<double, 16>& afterTurn_;
    bool turned_ = false;
};

}  // namespace controls
