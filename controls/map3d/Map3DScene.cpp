/*
 * Draws one frame of the map through a Map3DSink, without calling OpenGL itself. Columns run along
 * x, rows along z, and y is height. DrawScene walks the cells column by column, builds a shape
 * from a cell's height and those of its next neighbours, and passes it to DrawLines and
 * DrawTriangles. A cell covers the surface from its own point towards the next column and row, and
 * cells in the first row or column add half a cell outwards. The positions collected on the way
 * place the working point at the end.
 */
#include "controls/map3d/Map3DScene.h"

#include <cmath>
#include <initializer_list>
#include <span>
#include <vector>

#include "controls/painted/Colors.h"

namespace controls {

float VectorLength(const Vec3& v) {
    return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
}

Vec3 VectorSubtract(const Vec3& a, const Vec3& b) {
    return {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
}

Vec3 VectorScale(const Vec3& v, float factor) {
    return {v[0] * factor, v[1] * factor, v[2] * factor};
}

Vec3 VectorCross(const Vec3& a, const Vec3& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

Vec3 VectorNormalize(const Vec3& v) {
    // Needs a vector of non-zero length, so a triangle given to TriangleNormal must have an area.
    return VectorScale(v, 1.0f / VectorLength(v));
}

// The order of the vertices decides the side, and swapping two of them turns the normal round: (0,
// 0, 0), (0, 0, 1), (1, 0, 0) gives (0, 1, 0).
Vec3 TriangleNormal(const Vec3& a, const Vec3& b, const Vec3& c) {
    return VectorNormalize(VectorCross(VectorSubtract(b, a), VectorSubtract(c, a)));
}

namespace {

constexpr float kGrey = 0.65f;

Vec3 at(double x, double y, double z) {
    return {float(x), float(y), float(z)};
}

// The triangles of one cell's surface, each in the colour of the cell it touches.
class TriangleWriter {
public:
    TriangleWriter(const Map3DModel& model, Map3DSink& sink) : model_(model), sink_(sink) {}

    // The normal over the third, second and first vertex points up on a flat surface for the
    // winding every piece below uses (from +x towards +z).
    void triangle(const Vec3& a, const Vec3& b, const Vec3& c, double height) {
        const Map3DColour colour = model_.CalcolaColore(height);
        sink_.colour(colour.red, colour.green, colour.blue, colour.alpha);
        sink_.triangle(a, b, c, TriangleNormal(c, b, a));
    }

    // A quad p00 → p10 → p11 → p01 (+x first, then +z) in one colour.
    void flat(const Vec3& p00, const Vec3& p10, const Vec3& p11, const Vec3& p01, double height) {
        triangle(p00, p10, p11, height);
        triangle(p11, p01, p00, height);
    }

    // Two quads side by side sharing the middle edge (m0, m1), walked round their rim: the
    // first quad's colour, the second's twice, the first's. a0 → m0 → b0 runs along the
    // profile and a0 → a1 across it, a quarter turn the same way as from +x to +z.
    void strip(const Vec3& a0, const Vec3& m0, const Vec3& b0, const Vec3& a1, const Vec3& m1,
               const Vec3& b1, double first, double second) {
        triangle(a0, m0, m1, first);
        triangle(m0, b0, b1, second);
        triangle(b1, m1, m0, second);
        triangle(m1, a1, a0, first);
    }

    void fan(const Map3DCellShape& s) {
        const double x = s.x, z = s.z, hx = s.sc / 2, hz = s.sr / 2;
        // The mean of the four corners; DrawLines uses the same point, so its lines meet on the
        // surface.
        const Vec3 centre = at(x + hx, (s.h + s.hf + s.he + s.hd) / 4, z + hz);
        const Vec3 rim[] = {
            at(x, s.h, z),
            at(x + hx, (s.h + s.hf) / 2, z),
            at(x + s.sc, s.hf, z),
            at(x + s.sc, (s.hf + s.he) / 2, z + hz),
            at(x + s.sc, s.he, z + s.sr),
            at(x + hx, (s.he + s.hd) / 2, z + s.sr),
            at(x, s.hd, z + s.sr),
            at(x, (s.hd + s.h) / 2, z + hz),
        };
        // A triangle between rim[i] and the next point touches one of the four corners, whose
        // height picks the colour, so a cell's quarter of the quad has one tint.
        const double colours[] = {s.h, s.hf, s.hf, s.he, s.he, s.hd, s.hd, s.h};
        for (int i = 0; i < 8; ++i)
            triangle(rim[i], rim[(i + 1) % 8], centre, colours[i]);
    }

private:
    const Map3DModel& model_;
    Map3DSink& sink_;
};

void line(Map3DSink& sink, std::initializer_list<Vec3> points) {
    sink.lineStrip(std::span<const Vec3>(points.begin(), points.size()));
}

}  // namespace

void DrawTriangles(const Map3DModel& model, Map3DSink& sink, const Map3DCellShape& s) {
    TriangleWriter writer(model, sink);
    const double x = s.x, z = s.z, hx = s.sc / 2, hz = s.sr / 2;
    // A full quad when both neighbours exist, a strip half a cell wide towards the single
    // neighbour on the last row or column, and a quarter cell in the last corner. The strip
    // towards the next row runs along +z and across −x, which keeps its normals up.
    if (s.nextCol && s.nextRow)
        writer.fan(s);
    else if (s.nextCol)
        writer.strip(at(x, s.h, z), at(x + hx, (s.h + s.hf) / 2, z), at(x + s.sc, s.hf, z),
                     at(x, s.h, z + hz), at(x + hx, (s.h + s.hf) / 2, z + hz),
                     at(x + s.sc, s.hf, z + hz), s.h, s.hf);
    else if (s.nextRow)
        writer.strip(at(x + hx, s.h, z), at(x + hx, (s.h + s.hd) / 2, z + hz),
                     at(x + hx, s.hd, z + s.sr), at(x, s.h, z), at(x, (s.h + s.hd) / 2, z + hz),
                     at(x, s.hd, z + s.sr), s.h, s.hd);
    else
        writer.flat(at(x, s.h, z), at(x + hx, s.h, z), at(x + hx, s.h, z + hz), at(x, s.h, z + hz),
                    s.h);
    // The pieces above begin at the cell's own point, so the first row still lacks the half cell
    // in front of it, from z − hz to z.
    if (s.firstRow) {
        if (s.nextCol)
            writer.strip(at(x, s.h, z - hz), at(x + hx, (s.h + s.hf) / 2, z - hz),
                         at(x + s.sc, s.hf, z - hz), at(x, s.h, z), at(x + hx, (s.h + s.hf) / 2, z),
                         at(x + s.sc, s.hf, z), s.h, s.hf);
        else
            writer.flat(at(x, s.h, z - hz), at(x + hx, s.h, z - hz), at(x + hx, s.h, z),
                        at(x, s.h, z), s.h);
    }
    if (s.firstCol) {
        if (s.nextRow)
            writer.strip(at(x, s.h, z), at(x, (s.h + s.hd) / 2, z + hz), at(x, s.hd, z + s.sr),
                         at(x - hx, s.h, z), at(x - hx, (s.h + s.hd) / 2, z + hz),
                         at(x - hx, s.hd, z + s.sr), s.h, s.hd);
        else
            writer.flat(at(x - hx, s.h, z), at(x, s.h, z), at(x, s.h, z + hz),
                        at(x - hx, s.h, z + hz), s.h);
    }
    if (s.firstRow && s.firstCol)
        writer.flat(at(x - hx, s.h, z - hz), at(x, s.h, z - hz), at(x, s.h, z), at(x - hx, s.h, z),
                    s.h);
}

// Draws the borders midway between cell points, at the heights the surface has there, so that a
// cell's point lies in the middle of its field. The cases mirror those of DrawTriangles, and the
// two must change together.
void DrawLines(Map3DSink& sink, const Map3DCellShape& s) {
    const double x = s.x, z = s.z, hx = s.sc / 2, hz = s.sr / 2;
    sink.lineWidth(2);
    if (s.nextCol && s.nextRow) {
        const Vec3 centre = at(x + hx, (s.h + s.hf + s.he + s.hd) / 4, z + hz);
        line(sink,
             {at(x, (s.h + s.hd) / 2, z + hz), centre, at(x + s.sc, (s.hf + s.he) / 2, z + hz)});
        line(sink,
             {at(x + hx, (s.h + s.hf) / 2, z), centre, at(x + hx, (s.hd + s.he) / 2, z + s.sr)});
    } else if (s.nextCol) {
        const double m = (s.h + s.hf) / 2;
        line(sink, {at(x, s.h, z + hz), at(x + hx, m, z + hz), at(x + s.sc, s.hf, z + hz)});
        line(sink, {at(x + hx, m, z), at(x + hx, m, z + hz)});
    } else if (s.nextRow) {
        const double m = (s.h + s.hd) / 2;
        line(sink, {at(x + hx, s.h, z), at(x + hx, m, z + hz), at(x + hx, s.hd, z + s.sr)});
        line(sink, {at(x, m, z + hz), at(x + hx, m, z + hz)});
    } else {
        line(sink, {at(x, s.h, z + hz), at(x + hx, s.h, z + hz), at(x + hx, s.h, z)});
    }
    if (s.firstRow) {
        if (s.nextCol) {
            const double m = (s.h + s.hf) / 2;
            line(sink, {at(x, s.h, z - hz), at(x + hx, m, z - hz), at(x + s.sc, s.hf, z - hz)});
            line(sink, {at(x + hx, m, z - hz), at(x + hx, m, z)});
        } else {
            line(sink, {at(x, s.h, z - hz), at(x + hx, s.h, z - hz), at(x + hx, s.h, z)});
        }
    }
    if (s.firstCol) {
        if (s.nextRow) {
            const double m = (s.h + s.hd) / 2;
            line(sink, {at(x - hx, s.h, z), at(x - hx, m, z + hz), at(x - hx, s.hd, z + s.sr)});
            line(sink, {at(x - hx, m, z + hz), at(x, m, z + hz)});
        } else {
            line(sink, {at(x - hx, s.h, z), at(x - hx, s.h, z + hz), at(x, s.h, z + hz)});
        }
    }
    if (s.firstRow && s.firstCol)
        line(sink, {at(x - hx, s.h, z), at(x - hx, s.h, z - hz), at(x, s.h, z - hz)});
}

void DrawSphere(const Map3DModel& model, Map3DSink& sink) {
    sink.sphere(model.SphereRadius(), 5, 5);
}

void DrawCone(Map3DSink& sink) {
    // Base radius 0 puts the tip at the origin, and the cone widens along +z, which the caller's
    // 270° turn about x points upwards.
    sink.cylinder(0, 0.2, 1, 5, 5);
}

namespace {

double nonZero(double spacing) {
    // Two equal breakpoints give a spacing of 0, which would lay two columns or rows on one
    // another.
    return spacing == 0 ? 1.0 : spacing;
}

double columnSpacing(const Map3DModel& model, int col) {
    if (!model.ColumnsFromBreakpoints())
        return 4.0;
    // Column numbers start at 1 here, so col as a 0-based index names the next breakpoint: column
    // 1 gets the distance between breakpoints 0 and 1. The last column has no next one and takes
    // 1.
    return nonZero(col == model.ColCount() ? 1.0 : model.CalcolaDistanzaColonne(col));
}

double rowSpacing(const Map3DModel& model, int row) {
    if (!model.RowsFromBreakpoints())
        return 2.0;
    return nonZero(row == model.RowCount() ? 1.0 : model.CalcolaDistanzaRighe(row));
}

// Where column (row) number `index` and the next one lie, 0-based.
struct Axis {
    std::vector<double> position;
    std::vector<double> spacing;

    double at(double index) const {
        // With positions −4 and 0 and a spacing of 4, index 0.5 gives −4 + 0.5 × 4 = −2. The index
        // must lie between 0 and the last column or row, as it is not checked here.
        const int whole = int(std::floor(index));
        return position[std::size_t(whole)] + (index - whole) * spacing[std::size_t(whole)];
    }
};

// Bilinear between the four cells around the point; a missing neighbour takes the cell's own
// height.
double pointHeight(const Map3DModel& model, const Map3DPoint& point) {
    const int rows = model.RowCount();
    const int c0 = int(std::floor(point.col));
    const int r0 = int(std::floor(point.row));
    const double fc = point.col - c0;
    const double fr = point.row - r0;
    const auto height = [&](int c, int r) {
        // Within drawWorkingPoint's limits the fraction is 0 when this happens, so the substitute
        // carries no weight and just keeps the index in range.
        if (c >= model.ColCount())
            c = c0;
        if (r >= rows)
            r = r0;
        return model.ListaCelle()[std::size_t(c * rows + r)].height;
    };
    // First across the columns, then between the two rows: heights 1 and 3 with fc at 0.25 give
    // 1.5.
    const double top = height(c0, r0) * (1 - fc) + height(c0 + 1, r0) * fc;
    const double bottom = height(c0, r0 + 1) * (1 - fc) + height(c0 + 1, r0 + 1) * fc;
    return top * (1 - fr) + bottom * fr;
}

void drawWorkingPoint(const Map3DModel& model, const Axis& cols, const Axis& rows,
                      Map3DSink& sink) {
    const std::optional<Map3DPoint>& point = model.WorkingPoint();
    // Points outside the map are left undrawn, which also keeps Axis and pointHeight within their
    // vectors.
    if (!point || point->col < 0 || point->row < 0 || point->col > model.ColCount() - 1 ||
        point->row > model.RowCount() - 1)
        return;
    sink.colour(0, 0.6f, 0, 1);
    sink.pushMatrix();
    sink.translate(cols.at(point->col), pointHeight(model, *point), rows.at(point->row));
    sink.rotate(270, 1, 0, 0);
    sink.cylinder(0, 0.4, 3.0, 8, 1);
    sink.popMatrix();
}

}  // namespace

void DrawScene(const Map3DModel& model, Map3DSink& sink) {
    const std::vector<Map3DCell>& cells = model.ListaCelle();
    if (cells.empty())
        return;
    sink.clear();
    sink.shadeSmooth();
    sink.loadIdentity();
    sink.translate(0, -10, -50);
    // Placed before the camera is applied, so the light stays fixed to the eye whatever the camera
    // does.
    sink.lightPosition(-50, 40, -50, 1);
    sink.pushMatrix();
    // In whole steps: a maximum of 100 gives (128 − 50) / 10 = 7, one of 255 gives 0. Higher maps
    // are lifted less, and very high ones are lowered.
    const std::int32_t lift = (128 - model.MaxValue() / 2) / 10;
    sink.translate(0, lift, 0);
    const Map3DCamera& camera = model.Camera();
    // The eye sits above its aim by twice the tilt, with 0.1 between them on the ground: a tilt of
    // 0.028 drops 0.056 over 0.1, about 29° down.
    sink.lookAt(camera.x, camera.height + camera.tilt, camera.z, camera.x + 0.1 * std::sin(-0.35),
                camera.height - camera.tilt, camera.z - 0.1 * std::cos(-0.35), 0, 1, 0);
    // This must stay the first turn about y in the frame, because Map3DGlSink copies the matrix
    // out at that turn.
    sink.rotate(camera.angle, 0, 1, 0);

    const int colCount = model.ColCount();
    const int rowCount = model.RowCount();
    const int count = colCount * rowCount;
    Axis cols;
    Axis rows;
    double sc = columnSpacing(model, 1);
    // Centres the map as if all columns had the first one's spacing: 10 columns at 4 start at −20.
    double x = -colCount * sc / 2;
    const double z0 = -rowCount * 2.0 / 2;
    for (int j = 1; j <= colCount; ++j) {
        double z = z0;
        cols.position.push_back(x);
        cols.spacing.push_back(sc);
        // Filled again in each column with the same values; without the reset the lists would grow
        // by rowCount entries a time.
        rows = {};
        for (int l = 1; l <= rowCount; ++l) {
            const double sr = rowSpacing(model, l);
            const int i = (j - 1) * rowCount + (l - 1);
            const Map3DCell& cell = cells[std::size_t(i)];
            // On the last row or column these numbers point past the end or into the next column.
            // The modulo keeps the read in range, and nextCol and nextRow keep such heights out of
            // the drawing.
            const auto heightOf = [&](int record) {
                return cells[std::size_t(record % count)].height;
            };
            const Map3DCellShape shape{x,
                                       z,
                                       sc,
                                       sr,
                                       cell.height,
                                       heightOf(i + rowCount),
                                       heightOf(i + 1),
                                       heightOf(i + rowCount + 1),
                                       j < colCount,
                                       l < rowCount,
                                       j == 1,
                                       l == 1};
            rows.position.push_back(z);
            rows.spacing.push_back(sr);

            sink.colour(0, 0, 1, 1);
            sink.pushMatrix();
            sink.translate(x, cell.height, z);
            if (cell.selected) {
                sink.pushMatrix();
                sink.colour(1, 0, 0, 1);
                sink.rotate(270, 1, 0, 0);
                DrawCone(sink);
                sink.popMatrix();
            }
            if (model.EnableDrawSphere) {
                if (model.SphereColorMode() == scDynamic) {
                    const Map3DColour c = model.CalcolaColore(cell.height);
                    sink.colour(c.red, c.green, c.blue, c.alpha);
                } else {
                    const QColor c = fromTColor(model.SphereColor());
                    sink.colour(c.redF(), c.greenF(), c.blueF(), 1);
                }
                DrawSphere(model, sink);
            }
            // The lines and triangles take map coordinates, so the cell's own translation has to
            // be undone first.
            sink.popMatrix();
            sink.colour(kGrey, kGrey, kGrey, 1);
            if (model.EnableDrawLine)
                DrawLines(sink, shape);
            if (model.EnableDrawTriangles)
                DrawTriangles(model, sink, shape);
            z += sr;
        }
        x += sc;
        if (j < colCount)
            sc = columnSpacing(model, j + 1);
    }
    // Needs both axes complete and the camera's matrix still in place.
    drawWorkingPoint(model, cols, rows, sink);
    sink.popMatrix();
}

}  // namespace controls
