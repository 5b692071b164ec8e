/*
 * Carries out the scene's drawing steps as fixed-pipeline calls on the current context, which the
 * caller must have set. One sink serves one frame, since it copies the model-view matrix out at
 * the first turn about the vertical axis and not again.
 */
#include "controls/map3d/Map3DGlSink.h"

#include <GL/gl.h>
#include <GL/glu.h>

namespace controls {

void Map3DGlSink::clear() {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void Map3DGlSink::shadeSmooth() {
    glShadeModel(GL_SMOOTH);
}

void Map3DGlSink::loadIdentity() {
    glLoadIdentity();
}

void Map3DGlSink::translate(double x, double y, double z) {
    glTranslated(x, y, z);
}

void Map3DGlSink::rotate(double angle, double x, double y, double z) {
    glRotated(angle, x, y, z);
    // Later turns must not overwrite the copy. The matrix is read back after glRotated so that it
    // includes this turn.
    if (!turned_ && x == 0 && y == 1 && z == 0) {
        turned_ = true;
        glGetDoublev(GL_MODELVIEW_MATRIX, afterTurn_.data());
    }
}

void Map3DGlSink::pushMatrix() {
    glPushMatrix();
}

void Map3DGlSink::popMatrix() {
    glPopMatrix();
}

void Map3DGlSink::lightPosition(float x, float y, float z, float w) {
    const GLfloat position[] = {x, y, z, w};
    // OpenGL transforms the position by the model-view matrix of this moment, so later camera
    // moves leave the light where it is.
    glLightfv(GL_LIGHT0, GL_POSITION, position);
}

void Map3DGlSink::lookAt(double eyeX, double eyeY, double eyeZ, double centreX, double centreY,
                         double centreZ, double upX, double upY, double upZ) {
    gluLookAt(eyeX, eyeY, eyeZ, centreX, centreY, centreZ, upX, upY, upZ);
}

void Map3DGlSink::colour(float red, float green, float blue, float alpha) {
    glColor4f(red, green, blue, alpha);
}

void Map3DGlSink::sphere(double radius, int slices, int stacks) {
    gluSphere(&quadric_, radius, slices, stacks);
}

void Map3DGlSink::cylinder(double base, double top, double height, int slices, int stacks) {
    gluCylinder(&quadric_, base, top, height, slices, stacks);
}

void Map3DGlSink::lineWidth(float width) {
    glLineWidth(width);
}

void Map3DGlSink::lineStrip(std::span<const Vec3> points) {
    glBegin(GL_LINE_STRIP);
    for (const Vec3& p : points)
        glVertex3fv(p.data());
    glEnd();
}

void Map3DGlSink::triangle(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& normal) {
    glBegin(GL_TRIANGLES);
    // The normal has to precede the vertices, which take the current one as they are issued.
    glNormal3fv(normal.data());
    glVertex3fv(a.data());
    glVertex3fv(b.data());
    glVertex3fv(c.data());
    glEnd();
}

}  // namespace controls
