#pragma once

#include <QByteArray>

namespace bench {

// Lines of words drawn from a small vocabulary, which deflate packs about as tightly as prose;
// `seed` varies the words, the same seed gives the same bytes.
inline QByteArray textLike(qint64 size, quint32 seed = 2463534242u) {
    static const char* const words[] = {"value",  "module", "channel", "sensor", "pressure",
                                        "limit",  "offset", "gain",    "enable", "timeout",
                                        "filter", "map",    "0",       "1",      "255",
                                        "=",      "[Data]", "rpm",     "ms",     "level"};
    QByteArray text;
    text.reserve(size);
    quint32 state = seed == 0 ? 1 : seed;
    int onLine = 0;
    while (text.size() < size) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        text += words[state % (sizeof(words) / sizeof(words[0]))];
        text += ++onLine % 9 == 0 ? '\n' : ' ';
    }
    text.truncate(size);
    return text;
}

}  // namespace bench
