#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QString>
#include <QTest>

#include "platform/text/FormatSettings.h"
#include "tests/controls/PaintingFixtures.h"
#include "tests/support/BeepRecorder.h"

// What the entry-control tests share: a shown, active host in the tests' font, combo boxes
// that open and close at once, the separators each run pins, and the beeps.
namespace entry_fixtures {

inline const platform::FormatSettings kPoint{u'.', u','};
inline const platform::FormatSettings kItalian{u',', u'.'};

inline std::string separatorName(const testing::TestParamInfo<platform::FormatSettings>& info) {
    return info.param.decimalSeparator == u'.' ? "Point" : "Comma";
}

class EntryTest : public testing::TestWithParam<platform::FormatSettings> {
protected:
    EntryTest() : host(QSize(600, 400)), pinned(GetParam()) {
        QApplication::setEffectEnabled(Qt::UI_AnimateCombo, false);
        host.show();
        QApplication::setActiveWindow(&host);
    }

    const platform::FormatSettings& format() const { return GetParam(); }

    // `text` written with "." in the separators of this run.
    QString local(const QString& text) const {
        QString s = text;
        s.replace(u'.', format().decimalSeparator);
        return s;
    }

    void type(QWidget* widget, const QString& text) {
        for (const QChar c : text)
            QTest::keyClick(widget, c.toLatin1());
    }

    painting_fixtures::Host host;
    platform::ScopedFormatSettings pinned;
    testing_support::BeepRecorder beeps;
};

}  // namespace entry_fixtures
