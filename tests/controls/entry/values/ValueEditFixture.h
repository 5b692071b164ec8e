#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <memory>

#include "controls/entry/values/ValueEditEx.h"
#include "platform/text/FormatSettings.h"
#include "runtime/protozul/SimulatedModule.h"
#include "tests/controls/entry/EntryFixture.h"
#include "tests/support/BeepRecorder.h"
#include "tests/support/NumberOnModule.h"

// A shown, active host on the simulated module with one value field on it, a plain field after
// it, the separators each run pins, and the beeps.
namespace value_edit_fixtures {

class ValueEditTest : public NumberOnModule,
                      public testing::WithParamInterface<platform::FormatSettings> {
protected:
    ValueEditTest() : host(QSize(600, 400)), pinned(GetParam()) {
        edit = new controls::TValueEditEx(&host);
        edit->setObjectName(QStringLiteral("field"));
        edit->setBounds(100, 20, 96, 24);
        other = new QLineEdit(&host);
        other->setGeometry(100, 80, 100, 24);
        host.show();
        QApplication::setActiveWindow(&host);
    }

    // A 1-byte number holding 3, limits 0 to 8.
    std::unique_ptr<TZulNumber> byteNumber() {
        module().setCell(test_module::kByte, 0, 3);
        auto n = number(test_module::kByte);
        n->SetValueMin(0);
        n->SetValueMax(8);
        n->SetPrecision(1);
        ready(*n);
        return n;
    }

    // A signed 2-byte number in tenths holding -0.2, limits -100 to 100.
    std::unique_ptr<TZulNumber> tenthsNumber() {
        auto n = number(test_module::kSignedWord);
        n->SetDataLength(2);
        n->SetSigned(true);
        n->SetTransformation(ttFormula);
        n->setCoeffs(0.1, 0, 0, 1);
        n->SetPrecision(0.1);
        n->SetValueMin(-100);
        n->SetValueMax(100);
        ready(*n);
        return n;
    }

    // `text` written with "." in the separators of this run.
    QString local(const QString& text) const {
        QString s = text;
        s.replace(u'.', GetParam().decimalSeparator);
        return s;
    }

    void type(const QString& text) {
        for (const QChar c : text)
            QTest::keyClick(edit, c.toLatin1());
    }

    void enterField() {
        edit->setFocus(Qt::OtherFocusReason);
        ASSERT_TRUE(edit->hasFocus());
    }

    painting_fixtures::Host host;
    platform::ScopedFormatSettings pinned;
    testing_support::BeepRecorder beeps;
    controls::TValueEditEx* edit = nullptr;
    QLineEdit* other = nullptr;
};

}  // namespace value_edit_fixtures
