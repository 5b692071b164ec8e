#pragma once

#include <array>
#include <span>

namespace controls {

using Vec3 = std::array<float, 3>;

// One operation per fixed-pipeline step the scene takes, in the order it takes them, so that
// the scene can be drawn, recorded or replayed without knowing which.
class Map3DSink {
public:
    virtual ~Map3DSink() = default;
    // Colour and depth buffers.
    virtual void clear() = 0;
    virtual void shadeSmooth() = 0;
    virtual void loadIdentity() = 0;
    virtual void translate(double x, double y, double z) = 0;
    virtual void rotate(double angle, double x, double y, double z) = 0;
    virtual void pushMatrix() = 0;
    virtual void popMatrix() = 0;
    virtual void lightPosition(float x, float y, float z, float w) = 0;
    virtual void lookAt(double eyeX, double eyeY, double eyeZ, double centreX, double centreY,
                        double centreZ, double upX, double upY, double upZ) = 0;
    virtual void colour(float red, float green, float blue, float alpha) = 0;
    virtual void sphere(double radius, int slices, int stacks) = 0;
    // A GLU cylinder: a cone when `base` is 0.
    virtual void cylinder(double base, double top, double height, int slices, int stacks) = 0;
    virtual void lineWidth(float width) = 0;
    virtual void lineStrip(std::span<const Vec3> points) = 0;
    virtual void triangle(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& normal) = 0;
};

}  // namespace controls
