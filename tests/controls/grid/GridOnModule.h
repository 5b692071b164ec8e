#pragma once

#include <gtest/gtest.h>

#include <QRegion>
#include <vector>

#include "controls/grid/ZulGrid.h"
#include "device/values/TZulPacketData.h"
#include "device/values/arrays/TZulMatrix.h"
#include "device/values/arrays/TZulVector.h"
#include "runtime/protozul/parameters/DictionaryProfile.h"
#include "tests/controls/PaintingFixtures.h"
#include "tests/support/ModuleOnSimulator.h"

// A map grid that remembers what it painted: the region of each paint and the cells it drew.
class RecordingGrid : public controls::TZulGrid {
public:
    using TZulGrid::TZulGrid;

    std::vector<QRegion> paints;
    std::vector<QPoint> drawnCells;

protected:
    void paintEvent(QPaintEvent* event) override {
        paints.push_back(event->region().translated(-clientOrigin()));
        TZulGrid::paintEvent(event);
    }
    void DrawCell(int col, int row, const QRect& rect, controls::GridDrawState state,
                  QPainter& painter) override {
        drawnCells.emplace_back(col, row);
        TZulGrid::DrawCell(col, row, rect, state, painter);
    }
};

// The advance map of a connected type-60 module in a grid on a host window, its axes and its
// working point bound as the 313 page binds them.
class GridOnModule : public testing::Test {
protected:
    static protozul::Profile profile() {
        protozul::Identity id;
        id.type = 60;
        id.firmware = 12;
        return protozul::dictionaryProfile(id);
    }

    void SetUp() override {
        ASSERT_TRUE(on.connect());
        map = on.serial().ValueAs<TZulMatrix>(u"MappaAnticipi");
        rpm = on.serial().ValueAs<TZulVector>(u"RifGiri");
        throttle = on.serial().ValueAs<TZulVector>(u"RiferimentiTPS313");
        engineSpeed = on.serial().ValueAs<TZulPacketData>(u"GiriAttuali");
        throttlePosition = on.serial().ValueAs<TZulPacketData>(u"TPSReal");
        ASSERT_TRUE(map && rpm && throttle && engineSpeed && throttlePosition);
        grid = new RecordingGrid(&host);
        grid->setFont(painting_fixtures::testFont());
        grid->setBounds(8, 16, 560, 262);
        grid->SetData(map);
        grid->ColReferences().SetData(rpm);
        grid->RowReferences().SetData(throttle);
        grid->WorkingPoint().SetHorizontalPosition(engineSpeed);
        grid->WorkingPoint().SetVerticalPosition(throttlePosition);
        grid->WorkingPoint().SetEnabled(true);
        grid->WorkingPoint().SetVisible(true);
        grid->loaded();
    }

    // Shows the host and lets every pending paint happen.
    void showAndSettle() {
        host.show();
        settle();
    }
    static void settle() {
        for (int pass = 0; pass < 3; ++pass)
            QCoreApplication::processEvents();
    }

    ModuleOnSimulator on{profile()};
    painting_fixtures::Host host{QSize(600, 300)};
    RecordingGrid* grid = nullptr;
    TZulMatrix* map = nullptr;
    TZulVector* rpm = nullptr;
    TZulVector* throttle = nullptr;
    TZulPacketData* engineSpeed = nullptr;
    TZulPacketData* throttlePosition = nullptr;
};
