/*
 * Builds each text from its number: 12 gives "T12", with maxLen 2 "T1"; zero or less leaves it
 * uncut.
 */
#include "tests/support/FakeTextSource.h"

namespace testing_support {

QString FakeTextSource::GetString(qint32 number, qint32 maxLen) {
    const QString text = QStringLiteral("T%1").arg(number);
    return maxLen > 0 ? text.left(maxLen) : text;
}

}  // namespace testing_support
