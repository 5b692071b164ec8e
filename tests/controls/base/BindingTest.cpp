/*
 * Checks how a control follows the value it is bound to: which notices reach it, what happens when
 * either side lets go, and how raw device bytes arrive. A probe control writes down each notice as
 * text, and the tests compare that record with what they expect. Values answer their reads through
 * a handler, so Reload notifies the bound control without a device. The last test takes the other
 * route, where a refresher delivers a buffer to a subscribed control.
 */
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "controls/base/ControlBase.h"
#include "controls/base/DataBinding.h"
#include "device/link/TDataRefresher.h"
#include "device/values/TVirtualZulNumber.h"
#include "platform/system/WindowMessages.h"
#include "tests/support/ManualTimer.h"
#include "tests/support/NumberOnModule.h"

namespace {

// A control bound to a number that records the notices it gets, naming the source.
class BoundProbe : public controls::ControlBase<QLineEdit> {
public:
    controls::DataBinding<TZulNumber> value{*this};
    QStringList notices;
    std::vector<std::vector<std::uint8_t>> deliveries;
    // Runs after the notice has been recorded, so a handler that reads or unbinds the value cannot
    // lose the notice it was called for.
    std::function<void()> onChanged;

protected:
    void WMDataChanged(const TZulSerialData* source) override {
        notices << "changed " + (source ? source->objectName() : QStringLiteral("none"));
        if (onChanged)
            onChanged();
    }
    void WMComError(int status) override { notices << QStringLiteral("error %1").arg(status); }
    void WMChangeDataDim(int cols, int rows) override {
        notices << QStringLiteral("dim %1x%2").arg(cols).arg(rows);
    }
    void WMDataAvailable(std::span<const std::uint8_t> buffer) override {
        // The span does not own its bytes, so they are copied to be checked after the call.
        deliveries.emplace_back(buffer.begin(), buffer.end());
    }
};

// A number whose reads a handler answers, so that every read notifies.
std::unique_ptr<TVirtualZulNumber> virtualNumber(const QString& name) {
    auto number = std::make_unique<TVirtualZulNumber>(nullptr, 0x40);
    number->setObjectName(name);
    // Setting loaded and returning 0 answers the read from here with the value 7.
    number->OnReloadFromECU = [](QObject*, int, int, int& ecuValue, bool& loaded) {
        ecuValue = 7;
        loaded = true;
        return 0;
    };
    number->loaded();
    return number;
}

TEST(Binding, RebindingSilencesTheOldValue) {
    auto first = virtualNumber(QStringLiteral("first"));
    auto second = virtualNumber(QStringLiteral("second"));
    BoundProbe probe;

    probe.value.set(first.get());
    first->Reload();
    probe.value.set(second.get());
    // Of the four reloads two are recorded: the first of each number, made while it was bound. The
    // other two follow a rebinding and must stay silent.
    first->Reload();
    second->Reload();
    probe.value.set(nullptr);
    second->Reload();

    EXPECT_EQ(probe.notices,
              QStringList({QStringLiteral("changed first"), QStringLiteral("changed second")}));
    EXPECT_FALSE(first->HasClient(&probe));
    EXPECT_FALSE(second->HasClient(&probe));
}

TEST(Binding, ADestroyedValueReadsAsNone) {
    auto number = virtualNumber(QStringLiteral("n"));
    auto other = virtualNumber(QStringLiteral("other"));
    BoundProbe probe;
    probe.value.set(number.get());

    // The number is destroyed while still bound. The later set to another value must then work
    // without touching the dead one.
    number.reset();

    EXPECT_EQ(probe.value.get(), nullptr);
    EXPECT_FALSE(probe.value);
    probe.value.set(other.get());
    other->Reload();
    EXPECT_EQ(probe.notices, QStringList{QStringLiteral("changed other")});
}

TEST(Binding, ANoticeFromAReadInsideAHandlerReentersSafely) {
    auto number = virtualNumber(QStringLiteral("n"));
    BoundProbe probe;
    probe.value.set(number.get());
    int depth = 0;
    std::vector<int> depths;
    probe.onChanged = [&] {
        ++depth;
        depths.push_back(depth);
        // A read of a value whose cache is never current notifies again, from inside this one.
        if (depth == 1 && probe.value)
            probe.value->GetDouble();
        // The inner notice unbinds; the outer one then finds no value to touch.
        if (depth == 2)
            probe.value.set(nullptr);
        --depth;
    };

    number->Reload();

    EXPECT_EQ(depths, (std::vector<int>{1, 2}));
    EXPECT_EQ(probe.value.get(), nullptr);
    EXPECT_FALSE(number->HasClient(&probe));
}

struct NoticeRow {
    int message;
    bool fromValue;
    qint64 lParam;
    QString seen;
};

TEST(DataNotices, GoToTheirOwnStepWithTheirParameters) {
    auto number = virtualNumber(QStringLiteral("n"));
    // The last row is a window message but no data notice, so it must leave no trace in the probe.
    const NoticeRow rows[] = {
        {platform::WM_DATACHANGED, true, 0, QStringLiteral("changed n")},
        {platform::WM_DATACHANGED, false, 0, QStringLiteral("changed none")},
        {platform::WM_COMERROR, true, 4, QStringLiteral("error 4")},
        {platform::WM_CHANGEDATADIM, false, 2, QStringLiteral("dim 3x2")},
        {platform::WM_DEVICE_EVENT, true, 1, QString()},
    };
    for (const NoticeRow& row : rows) {
        BoundProbe probe;
        // For a change of dimensions wParam carries the columns and lParam the rows, so 3 and 2
        // read as "dim 3x2". For the other messages it names the source, with 0 for none.
        const quintptr wParam = row.message == platform::WM_CHANGEDATADIM
                                    ? 3
                                    : (row.fromValue ? number->AsWParam() : 0);
        probe.dataMessage(row.message, wParam, row.lParam);
        EXPECT_EQ(probe.notices.join(QString()), row.seen) << row.message;
    }
}

TEST(RawValue, IsTheLittleEndianIntegerOfTheFirstFourBytes) {
    // The first four bytes give 0x2A, or 42; the fifth lies outside every span tested. Fewer than
    // four bytes give no value, and FE FF FF FF reads as the signed number -2.
    const std::uint8_t bytes[] = {0x2A, 0x00, 0x00, 0x00, 0xFF};
    for (std::size_t size = 0; size < 4; ++size)
        EXPECT_EQ(controls::RawValue(std::span(bytes, size)), std::nullopt) << size;
    EXPECT_EQ(controls::RawValue(std::span(bytes, 4)), 0x2A);
    const std::uint8_t negative[] = {0xFE, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(controls::RawValue(negative), -2);
}

class BackgroundDelivery : public NumberOnModule {};

TEST_F(BackgroundDelivery, ReachesASubscribedControlAsTheRawBuffer) {
    TDataRefresher refresher(nullptr, std::make_unique<ManualTimer>());
    refresher.SetConnection(&connection);
    refresher.SetEnabled(true);
    BoundProbe probe;
    ASSERT_TRUE(refresher.AddRefresh(&probe, 100, test_module::kByte, -1));

    // Asks for the read directly, so the test does not depend on time passing.
    refresher.ReloadAll();

    ASSERT_EQ(probe.deliveries.size(), 1u);
    // The value arrives widened to four bytes. 0xA7 must read as 167, not as the -89 it would be
    // as a signed byte.
    ASSERT_EQ(probe.deliveries.front().size(), 4u);
    EXPECT_EQ(controls::RawValue(probe.deliveries.front()), 0xA7);
    // Drops the subscription while the probe still exists, because the probe is destroyed before
    // the refresher.
    refresher.RemoveAll();
}

}  // namespace
