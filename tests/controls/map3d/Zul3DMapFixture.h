#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <memory>

#include "controls/map3d/Map3DGlView.h"
#include "controls/map3d/Zul3DMap.h"
#include "tests/controls/PaintingFixtures.h"

// A 3-D map view on a shown, active host, built while OpenGL counts as missing, so that keys,
// notices and the value panel are seen without a GL child; and a matrix of its own, not on a
// module, whose writes are only cached.
class Zul3DMapTest : public testing::Test {
protected:
    Zul3DMapTest() {
        controls::SetOpenGLAvailableForTests([] { return false; });
        view = new controls::TZul3DMap(&host);
        view->setBounds(10, 10, 400, 300);
        view->loaded();
    }
    ~Zul3DMapTest() override { controls::SetOpenGLAvailableForTests(nullptr); }

    void showActive() {
        host.show();
        QApplication::setActiveWindow(&host);
        view->setFocus(Qt::OtherFocusReason);
    }

    // cols × rows signed cells, row by row.
    std::unique_ptr<TZulMatrix> matrix(int cols, int rows, const std::vector<double>& values) {
        auto m = std::make_unique<TZulMatrix>(nullptr, 0);
        m->SetDataLength(2);
        m->SetSigned(true);
        m->SetColCount(cols);
        m->SetRowCount(rows);
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < cols; ++c)
                m->SetData(values[std::size_t(r * cols + c)], r, c);
        }
        return m;
    }

    static std::vector<double> valuesOf(TZulMatrix& m) {
        std::vector<double> values;
        for (int r = 0; r < m.RowCount(); ++r) {
            for (int c = 0; c < m.ColCount(); ++c)
                values.push_back(m.GetDouble(r, c));
        }
        return values;
    }

    // The view's heights back as values, row by row.
    std::vector<double> shownValues() const {
        const controls::Map3DModel& model = view->Model();
        std::vector<double> values;
        for (int r = 0; r < model.RowCount(); ++r) {
            for (int c = 0; c < model.ColCount(); ++c)
                values.push_back(std::round(
                    model.ListaCelle()[std::size_t(c * model.RowCount() + r)].height * 10));
        }
        return values;
    }

    painting_fixtures::Host host{QSize(420, 320)};
    controls::TZul3DMap* view = nullptr;
};
