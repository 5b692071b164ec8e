/*
 * Checks what the core tells the outside world while it works. The progress tests feed a sequence
 * of raw reports through run() and compare the events that come out. The keep-alive tests count
 * ticks and delivered Qt events to see when the event queue is pumped, using a fake clock so that
 * time moves only when a test says so.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <chrono>

#include "tests/support/FakeClock.h"
#include "tests/zip/core/CoreFixture.h"

namespace {

using namespace zip;
using namespace std::chrono_literals;
using testing_support::CoreOwner;
using testing_support::FakeClock;
using testing_support::ScriptedOperation;

// The arguments of one Progress() call, in the same order.
struct Report {
    int kind;
    int id;
    qint64 size;
    const char* text;
};

// Values copied out of the event's details, so that they can be compared after the core is gone.
struct Seen {
    int order;
    QString name;
    qint64 itemSize;
    int itemPerCent;
    qint64 totalPosition;
};

// Plays the reports into a fresh core and returns one entry per event raised. A report that raises
// no event leaves no entry, so the size of the result matters as well.
std::vector<Seen> run(std::initializer_list<Report> reports) {
    CoreOwner owner;
    std::vector<Seen> seen;
    owner.events.OnProgress = [&](TCustomZipArchiver*, const TZAProgressDetails& d) {
        seen.push_back({d.Order(), d.ItemName(), d.ItemSize(), d.ItemPerCent(), d.TotalPosition()});
    };
    ScriptedOperation core(owner);
    core.StartUp();
    for (const Report& r : reports)
        core.Progress(r.kind, r.id, r.size, QString::fromLatin1(r.text));
    return seen;
}

TEST(TZACoreProgress, ReportSequencesGiveTheirEvents) {
    {
        const auto seen = run({{3, 0, 0, ""}});
        EXPECT_TRUE(seen.empty()) << "an item end without a total size";
    }
    {
        // Kind 5 sets a total of 100 and raises order 4. Kind 1 starts item a with size 0 (order
        // 0), kind 2 moves on by 10 (order 1), and kind 3 ends the item (order 2) with its name
        // cleared.
        const auto seen = run({{5, 0, 100, ""}, {1, 0, 0, "a"}, {2, 0, 10, ""}, {3, 0, 0, ""}});
        ASSERT_EQ(seen.size(), 4u);
        EXPECT_EQ(seen[0].order, 4);
        EXPECT_EQ(seen[1].order, 0);
        EXPECT_EQ(seen[1].name, QStringLiteral("a"));
        EXPECT_EQ(seen[2].order, 1);
        EXPECT_EQ(seen[2].itemPerCent, 0) << "item of size 0";
        EXPECT_EQ(seen[2].totalPosition, 10);
        EXPECT_EQ(seen[3].order, 2);
        EXPECT_TRUE(seen[3].name.isEmpty());
    }
    {
        const auto seen = run({{6, 4, 40, ""},
                               {7, 0, 10, ""},
                               {0, 0, 0, ""},
                               {9, 0, 0, ""},
                               {6, 5, 0, ""},
                               {6, 11402, 0, ""}});
        ASSERT_EQ(seen.size(), 4u);
        EXPECT_EQ(seen[0].order, 5);
        EXPECT_EQ(seen[0].name, QStringLiteral("*??"));
        EXPECT_EQ(seen[1].order, 6);
        EXPECT_EQ(seen[1].itemPerCent, 25);
        EXPECT_EQ(seen[1].totalPosition, 0);
        EXPECT_EQ(seen[2].name, QStringLiteral("*Finalising"));
        EXPECT_EQ(seen[3].name, QStringLiteral("*Copying Zip File"));
    }
}

TEST(TZACoreProgress, PerCentIsSixtyFourBitAndTruncating) {
    // 200 / 3 is 66.67, which is cut to 66 and not rounded up.
    EXPECT_EQ(zipPerCent(2, 3), 66);
    // Multiplying 2^40 by 100 needs more than 32 bits. A zero total or a negative position gives
    // 0, so there is no division by zero.
    EXPECT_EQ(zipPerCent(qint64{1} << 40, qint64{1} << 41), 50);
    EXPECT_EQ(zipPerCent(5, 0), 0);
    EXPECT_EQ(zipPerCent(-5, 10), 0);
}

// Counts the posted events a pump delivers.
class PumpCounter final : public QObject {
public:
    // Returning true marks the event as handled. Other event types go on to QObject and are not
    // counted.
    bool event(QEvent* e) override {
        if (e->type() != QEvent::User)
            return QObject::event(e);
        ++delivered;
        return true;
    }
    int delivered = 0;
};

TEST(TZACoreKeepAlive, PumpsOncePerTenMillisecondsAndTicksEveryTime) {
    FakeClock clock;
    CoreOwner owner;
    int ticks = 0;
    owner.events.OnTick = [&](TCustomZipArchiver*) { ++ticks; };
    ScriptedOperation core(owner);
    core.StartUp();
    PumpCounter counter;
    // Posts one event before each call, so the number delivered shows how many had queued up when
    // a pump ran.
    const auto keepAlive = [&] {
        QCoreApplication::postEvent(&counter, new QEvent(QEvent::User));
        core.KeepAlive();
    };
    // The first call pumps and delivers one event. The next two, at 0 and 9 ms, only tick and
    // leave theirs queued. At 10 ms the last call pumps again and delivers three, which makes
    // four.
    keepAlive();
    keepAlive();
    clock.advance(9ms);
    keepAlive();
    clock.advance(1ms);
    keepAlive();
    EXPECT_EQ(ticks, 4);
    EXPECT_EQ(counter.delivered, 4) << "two pumps, each delivering what was posted so far";
    QCoreApplication::removePostedEvents(&counter);
}

TEST(TZACoreKeepAlive, TerminateHandlerReplacesThePumpAndCanAbort) {
    FakeClock clock;
    CoreOwner owner;
    bool answer = false;
    int asked = 0;
    // Reads answer by reference, so the test can change the reply between calls.
    owner.events.OnCheckTerminate = [&](TCustomZipArchiver*, bool& abort) {
        ++asked;
        abort = answer;
    };
    ScriptedOperation core(owner);
    core.StartUp();
    PumpCounter counter;
    QCoreApplication::postEvent(&counter, new QEvent(QEvent::User));
    // The clock stands still for both calls, yet the handler is asked each time, so the ten
    // millisecond limit does not apply to it.
    EXPECT_FALSE(core.KeepAlive());
    // The posted event is still waiting: with a terminate handler set, the core leaves the queue
    // alone.
    EXPECT_EQ(counter.delivered, 0);
    answer = true;
    EXPECT_TRUE(core.KeepAlive());
    // An abort is kept as the cancel code, so it can still be read after this call.
    EXPECT_EQ(core.Cancel(), 11007);
    EXPECT_EQ(asked, 2);
    QCoreApplication::removePostedEvents(&counter);
}

TEST(TZACoreKeepAlive, NothingIsPumpedOffTheMainThreadFlag) {
    FakeClock clock;
    CoreOwner owner;
    // The flag alone turns pumping off; the test starts no second thread.
    owner.settings.offMainThread = true;
    ScriptedOperation core(owner);
    core.StartUp();
    PumpCounter counter;
    QCoreApplication::postEvent(&counter, new QEvent(QEvent::User));
    core.KeepAlive();
    EXPECT_EQ(counter.delivered, 0);
    QCoreApplication::removePostedEvents(&counter);
}

}  // namespace
