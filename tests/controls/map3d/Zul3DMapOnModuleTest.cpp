/*
 * Runs the 3-D map view against a module on a simulator and checks that the picture keeps up with
 * the data. SetUp connects, fetches the map, its breakpoints and the live values, and loads the
 * map; a test then binds what it needs to the view. Writes and new readings reach the view as data
 * notices, and the tests count scenes, compare heights and count map reads in the call log.
 */
#include <algorithm>

#include "controls/map3d/Map3DEdit.h"
#include "runtime/protozul/scenario/DefaultScenario.h"
#include "tests/controls/map3d/Map3DFakes.h"
#include "tests/controls/map3d/Zul3DMapFixture.h"
#include "tests/support/ModuleOnSimulator.h"

using namespace controls;

namespace {

constexpr int kMapCode = 9;

std::size_t matrixReads(const protozul::CallLog& log) {
    return std::size_t(
        std::count_if(log.calls().begin(), log.calls().end(),
                      [](const protozul::Call& call) { return call.code == kMapCode; }));
}

// The demo module's advance map, breakpoints and live values.
class Zul3DMapOnModule : public Zul3DMapTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(on.connect());
        map = on.serial().ValueAs<TZulMatrix>(u"MappaAnticipi");
        rpm = on.serial().ValueAs<TZulVector>(u"RifGiri");
        throttle = on.serial().ValueAs<TZulVector>(u"RiferimentiTPS313");
        engineSpeed = on.serial().ValueAs<TZulPacketData>(u"GiriAttuali");
        throttlePosition = on.serial().ValueAs<TZulPacketData>(u"TPSReal");
        // A fatal failure in SetUp skips the test body, so a null value is never used there.
        ASSERT_TRUE(map && rpm && throttle && engineSpeed && throttlePosition);
        ASSERT_TRUE(map->ForceReload());
    }

    void bindAll() {
        view->SetMatrix(map);
        view->SetColRef(rpm);
        view->SetRowRef(throttle);
        view->SetHorizontalPosition(engineSpeed);
        view->SetVerticalPosition(throttlePosition);
    }

    ModuleOnSimulator on{protozul::defaultProfile()};
    TZulMatrix* map = nullptr;
    TZulVector* rpm = nullptr;
    TZulVector* throttle = nullptr;
    TZulPacketData* engineSpeed = nullptr;
    TZulPacketData* throttlePosition = nullptr;
};

TEST_F(Zul3DMapOnModule, SpreadingRaiseWritesTheModuleAndTheViewFollowsEachWrite) {
    view->SetMatrix(map);
    view->SetEditMode(emMultiple);
    view->SetSelection({3, 2, 3, 2});
    FakeMap3DMatrix predicted(map->ColCount(), map->RowCount(), valuesOf(*map));
    // Column 3, row 2 of the selection is row 1, column 2 here. The same spreading raise on a
    // plain copy gives the expected result.
    RaiseCell(predicted, 1, 2);
    // Guards against a raise that changes nothing, which would make the comparisons below empty.
    ASSERT_NE(predicted.values, valuesOf(*map));

    struct Follower : platform::DataClient {
        std::function<void()> heard;
        void dataMessage(int message, quintptr, qint64) override {
            if (message == platform::WM_DATACHANGED)
                heard();
        }
    } follower;
    int writes = 0;
    // Registered after the view, so it hears each write once the view has rebuilt.
    follower.heard = [&] {
        ++writes;
        EXPECT_EQ(shownValues(), valuesOf(*map)) << "after write " << writes;
    };
    map->AddClient(&follower);
    QTest::keyClick(view, Qt::Key_Up, Qt::ControlModifier);
    // The follower is a local, so it must leave the client list before it goes out of scope.
    map->RemoveClient(&follower);

    EXPECT_GT(writes, 1);
    // Reading the map again shows that the module itself holds the result, not just the cache.
    ASSERT_TRUE(map->ForceReload());
    EXPECT_EQ(valuesOf(*map), predicted.values);
    EXPECT_EQ(shownValues(), predicted.values);
}

TEST_F(Zul3DMapOnModule, AStaleCacheIsReadOnceAndBuiltOnce) {
    // The calls that one full reload takes are measured first rather than assumed; binding a stale
    // map must then cost exactly that many.
    on.log().clear();
    ASSERT_TRUE(map->ForceReload());
    const std::size_t oneRead = matrixReads(on.log());
    ASSERT_GT(oneRead, 0u);
    map->Invalidate();
    on.log().clear();
    view->SetMatrix(map);
    EXPECT_EQ(matrixReads(on.log()), oneRead);
    EXPECT_EQ(view->Model().ListaCelle().size(), std::size_t(map->ColCount() * map->RowCount()));
    EXPECT_EQ(shownValues(), valuesOf(*map));
}

TEST_F(Zul3DMapOnModule, EachNoticeSourceDoesItsOwnPart) {
    bindAll();
    engineSpeed->InitData(4500);
    throttlePosition->InitData(3.0);
    ASSERT_TRUE(view->Model().WorkingPoint().has_value());

    int before = view->DrawSceneCount();
    ASSERT_TRUE(map->SetData(map->GetDouble(0, 0) + 1, 0, 0));
    EXPECT_EQ(view->DrawSceneCount(), before + 1);
    EXPECT_EQ(shownValues(), valuesOf(*map));

    before = view->DrawSceneCount();
    ASSERT_TRUE(rpm->SetData(rpm->GetDouble(0) + 10, 0));
    EXPECT_EQ(view->DrawSceneCount(), before + 1);

    before = view->DrawSceneCount();
    engineSpeed->InitData(4500);
    EXPECT_EQ(view->DrawSceneCount(), before) << "a point that stays needs no frame";
    // A copy of the point, since the next reading replaces the one in the model.
    const Map3DPoint at4500 = *view->Model().WorkingPoint();
    engineSpeed->InitData(2000);
    EXPECT_EQ(view->DrawSceneCount(), before + 1);
    EXPECT_LT(view->Model().WorkingPoint()->col, at4500.col);

    // The point needs both live values; taking one away removes it.
    view->SetVerticalPosition(nullptr);
    EXPECT_FALSE(view->Model().WorkingPoint().has_value());
}

TEST_F(Zul3DMapTest, ACountChangeRebuildsTheCellsInTheNewShape) {
    auto m = matrix(3, 3, std::vector<double>(9, 7));
    view->SetMatrix(m.get());
    const int before = view->DrawSceneCount();
    // Each count change rebuilds and draws on its own, hence two frames; the old sevens are gone
    // and the eight cells show 0.
    m->SetColCount(4);
    m->SetRowCount(2);
    EXPECT_EQ(view->Model().ColCount(), 4);
    EXPECT_EQ(view->Model().RowCount(), 2);
    EXPECT_EQ(view->Model().ListaCelle().size(), 8u);
    EXPECT_EQ(shownValues(), std::vector<double>(8, 0));
    EXPECT_EQ(view->DrawSceneCount(), before + 2);
}

}  // namespace
