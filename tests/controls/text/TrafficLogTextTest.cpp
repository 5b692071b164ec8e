#include <gtest/gtest.h>

#include <variant>
#include <vector>

#include "controls/text/TrafficLogText.h"

namespace {

using namespace controls;

const QDateTime kNow(QDate(2026, 1, 15), QTime(9, 5, 7));

struct Sent {
    std::vector<std::uint8_t> bytes;
};
struct Received {
    std::vector<std::uint8_t> bytes;
};
struct Clear {};
using Event = std::variant<Sent, Received, Clear>;

struct Log {
    QString text;
    std::vector<TrafficDirection> runs;
    TrafficLogState state = TrafficLogState::NoBlock;
};

// Plays the notifications as the widget does: a clear empties the text and forgets the block.
Log play(const std::vector<Event>& events, const QLocale& locale) {
    Log log;
    for (const Event& event : events) {
        if (std::holds_alternative<Clear>(event)) {
            log = Log{};
            continue;
        }
        const bool sent = std::holds_alternative<Sent>(event);
        const auto& bytes = sent ? std::get<Sent>(event).bytes : std::get<Received>(event).bytes;
        const TrafficLogStep step =
            trafficLogStep(log.state, sent ? TrafficDirection::Sent : TrafficDirection::Received,
                           bytes, kNow, locale);
        log.state = step.state;
        if (step.run) {
            log.text += step.run->text;
            log.runs.push_back(step.run->direction);
        }
    }
    return log;
}

TEST(TrafficLogText, NotificationsBecomeBlocksUnderTheirLabels) {
    struct Case {
        const char* name;
        std::vector<Event> events;
        QString text;
        std::vector<TrafficDirection> runs;
        TrafficLogState state;
    };
    const QString header = QStringLiteral("[15/01/26 09:05:07] \nTx -->\t");
    const auto tx = TrafficDirection::Sent;
    const auto rx = TrafficDirection::Received;
    const Case cases[] = {
        {"sent twice",
         {Sent{{0x55, 0x01}}, Sent{{0x02}}},
         header + QStringLiteral("55 01 02 "),
         {tx, tx},
         TrafficLogState::SentBlock},
        {"received first",
         {Received{{0xAA, 0x03}}},
         QStringLiteral("\nRx -->\tAA 03 "),
         {rx},
         TrafficLogState::ReceivedBlock},
        {"request and answer",
         {Sent{{0x55, 0x01, 0x02}}, Received{{0xAA, 0x03}}},
         header + QStringLiteral("55 01 02 \n\r\nRx -->\tAA 03 "),
         {tx, rx},
         TrafficLogState::ReceivedBlock},
        {"answer and next request",
         {Received{{0x0F}}, Sent{{0xF0}}},
         QStringLiteral("\nRx -->\t0F \n\r") + header + QStringLiteral("F0 "),
         {rx, tx},
         TrafficLogState::SentBlock},
        {"sent after a clear",
         {Received{{0xAA}}, Clear{}, Sent{{0x00, 0xFF}}},
         header + QStringLiteral("00 FF "),
         {tx},
         TrafficLogState::SentBlock},
        {"no bytes change nothing",
         {Sent{{0x55}}, Received{{}}, Sent{{}}, Sent{{0x56}}},
         header + QStringLiteral("55 56 "),
         {tx, tx},
         TrafficLogState::SentBlock},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Log log = play(c.events, QLocale(QLocale::Italian, QLocale::Italy));
        EXPECT_EQ(log.text, c.text) << log.text.toStdString();
        EXPECT_EQ(log.runs, c.runs);
        EXPECT_EQ(log.state, c.state);
    }
}

TEST(TrafficLogText, TheDateAndTimeFollowTheLocaleWithoutTimeZone) {
    const struct {
        QLocale locale;
        QString text;
    } cases[] = {
        {QLocale(QLocale::Italian, QLocale::Italy), QStringLiteral("15/01/26 09:05:07")},
        {QLocale(QLocale::English, QLocale::UnitedStates), QStringLiteral("1/15/26 9:05:07 AM")},
        {QLocale(QLocale::German, QLocale::Germany), QStringLiteral("15.01.26 09:05:07")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale.name().toStdString());
        EXPECT_EQ(trafficDateTimeText(kNow, c.locale), c.text)
            << trafficDateTimeText(kNow, c.locale).toStdString();
    }
}

}  // namespace
