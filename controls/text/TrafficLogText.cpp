/*
 * Turns one notification of link bytes into the text to append to a log. It keeps no state of its
 * own: the caller passes in the state of the log and must store the one returned, which decides
 * whether the next bytes get a label.
 */
#include "controls/text/TrafficLogText.h"

namespace controls {

namespace {

// Qt's "t" is the time zone; quoted text is literal and keeps its letters.
QString withoutTimeZone(const QString& format) {
    QString result;
    bool quoted = false;
    for (const QChar ch : format) {
        // A doubled quote flips the flag twice and so leaves it as it was.
        if (ch == u'\'')
            quoted = !quoted;
        if (!quoted && ch == u't')
            continue;
        result += ch;
    }
    // Without its t, "HH:mm:ss t" ends in a blank, which this removes.
    return result.simplified();
}

constexpr char kHexDigits[] = "0123456789ABCDEF";

}  // namespace

QString trafficDateTimeText(const QDateTime& dateTime, const QLocale& locale) {
    return locale.toString(dateTime.date(), QLocale::ShortFormat) + u' ' +
           locale.toString(dateTime.time(),
                           withoutTimeZone(locale.timeFormat(QLocale::LongFormat)));
}

TrafficLogStep trafficLogStep(TrafficLogState state, TrafficDirection direction,
                              std::span<const std::uint8_t> bytes, const QDateTime& now,
                              const QLocale& locale) {
    if (bytes.empty())
        return {std::nullopt, state};

    const bool sent = direction == TrafficDirection::Sent;
    const TrafficLogState own = sent ? TrafficLogState::SentBlock : TrafficLogState::ReceivedBlock;
    const TrafficLogState other =
        sent ? TrafficLogState::ReceivedBlock : TrafficLogState::SentBlock;

    QString text;
    // Three characters for each byte plus room for a label; a longer text would still fit, as the
    // string grows.
    text.reserve(40 + 3 * qsizetype(bytes.size()));
    // Line feed before carriage return: the order the log has always had.
    if (state == other)
        text += QStringLiteral("\n\r");
    // Bytes 0A FF sent in state SentBlock add only "0A FF "; in the other two states a label comes
    // first.
    if (state != own) {
        if (sent)
            text += u'[' + trafficDateTimeText(now, locale) + QStringLiteral("] \nTx -->\t");
        else
            text += QStringLiteral("\nRx -->\t");
    }
    for (const std::uint8_t byte : bytes) {
        text += QChar(kHexDigits[byte >> 4]);
        text += QChar(kHexDigits[byte & 0x0F]);
        text += u' ';
    }
    return {TrafficRun{std::move(text), direction}, own};
}

}  // namespace controls
