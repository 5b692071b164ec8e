#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <cstdint>
#include <optional>
#include <span>

// The text of the link traffic log, apart from any widget: each notification of bytes sent or
// received becomes one run of text in the font of its direction. A change of direction starts a
// new block under a label; only blocks of sent bytes carry the date and time.
namespace controls {

enum class TrafficDirection { Sent, Received };

// The direction of the block the log ends with, if any.
enum class TrafficLogState { NoBlock, SentBlock, ReceivedBlock };

struct TrafficRun {
    QString text;
    TrafficDirection direction;
    bool operator==(const TrafficRun&) const = default;
};

struct TrafficLogStep {
    // None for a notification without bytes.
    std::optional<TrafficRun> run;
    TrafficLogState state;
};

// The locale's short date, a blank, and the locale's time of day with seconds but without the
// time zone that Qt's long time form would add.
QString trafficDateTimeText(const QDateTime& dateTime, const QLocale& locale);

// What one notification appends to a log in `state`, and the log's state after it.
TrafficLogStep trafficLogStep(TrafficLogState state, TrafficDirection direction,
                              std::span<const std::uint8_t> bytes, const QDateTime& now,
                              const QLocale& locale);

}  // namespace controls
