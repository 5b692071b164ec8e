/*
 * Turns the drawing calls of a 3-D map scene into a list of named steps with plain numbers, which
 * a test can compare or print. The overrides flatten their arguments to doubles and pass them to
 * add(), which appends to the one shared list. Clearing the scene is itself recorded as a step and
 * does not empty that list.
 */
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "controls/map3d/Map3DSink.h"

// A drawing step as the 3-D map scene emitted it: its name and its numbers in call order
// (a triangle: three vertices, then the normal; a line strip: its points).
struct Map3DStep {
    std::string op;
    std::vector<double> args;
    // The comparison is exact. Arguments that arrive as float are widened, so a line width of 0.1f
    // is recorded as double(0.1f), which differs from the double 0.1.
    bool operator==(const Map3DStep&) const = default;
};

// GoogleTest finds this by argument-dependent lookup and uses it in failure messages: a
// translation by 1, 2, 3 prints as "translate(1, 2, 3)", a step without numbers as "clear()".
inline void PrintTo(const Map3DStep& step, std::ostream* os) {
    *os << step.op << "(";
    for (std::size_t i = 0; i < step.args.size(); ++i)
        *os << (i ? ", " : "") << step.args[i];
    *os << ")";
}

// Keeps every step the scene takes, in order.
class RecordingMap3DSink : public controls::Map3DSink {
public:
    std::vector<Map3DStep> steps;

    // Matches the recorded name, which can be shorter than the method's: "push", "pop" and
    // "light". Returns copies, or an empty list when nothing matches.
    std::vector<Map3DStep> named(const std::string& op) const {
        std::vector<Map3DStep> found;
        for (const Map3DStep& step : steps) {
            if (step.op == op)
                found.push_back(step);
        }
        return found;
    }

    void clear() override { add("clear", {}); }
    void shadeSmooth() override { add("shadeSmooth", {}); }
    void loadIdentity() override { add("loadIdentity", {}); }
    void translate(double x, double y, double z) override { add("translate", {x, y, z}); }
    void rotate(double angle, double x, double y, double z) override {
        add("rotate", {angle, x, y, z});
    }
    void pushMatrix() override { add("push", {}); }
    void popMatrix() override { add("pop", {}); }
    void lightPosition(float x, float y, float z, float w) override { add("light", {x, y, z, w}); }
    void lookAt(double ex, double ey, double ez, double cx, double cy, double cz, double ux,
                double uy, double uz) override {
        add("lookAt", {ex, ey, ez, cx, cy, cz, ux, uy, uz});
    }
    void colour(float r, float g, float b, float a) override { add("colour", {r, g, b, a}); }
    void sphere(double radius, int slices, int stacks) override {
        // The casts are required, because a braced list rejects the narrowing conversion of an int
        // variable to double.
        add("sphere", {radius, double(slices), double(stacks)});
    }
    void cylinder(double base, double top, double height, int slices, int stacks) override {
        add("cylinder", {base, top, height, double(slices), double(stacks)});
    }
    void lineWidth(float width) override { add("lineWidth", {width}); }
    void lineStrip(std::span<const controls::Vec3> points) override {
        std::vector<double> args;
        // Points are run together without separators: (1, 2, 3) and (4, 5, 6) become the six
        // numbers 1 to 6 of one step.
        for (const controls::Vec3& p : points)
            args.insert(args.end(), p.begin(), p.end());
        add("lineStrip", std::move(args));
    }
    void triangle(const controls::Vec3& a, const controls::Vec3& b, const controls::Vec3& c,
                  const controls::Vec3& normal) override {
        std::vector<double> args;
        // Goes through pointers so that the braced list does not copy the vectors. The normal
        // comes last, at indices 9 to 11 of the 12 numbers.
        for (const controls::Vec3* p : {&a, &b, &c, &normal})
            args.insert(args.end(), p->begin(), p->end());
        add("triangle", std::move(args));
    }

private:
    void add(std::string op, std::vector<double> args) {
        steps.push_back({std::move(op), std::move(args)});
    }
};
