#include <gtest/gtest.h>

#include <QWidget>
#include <functional>

#include "controls/bound/ZulCheckBox.h"
#include "controls/bound/ZulComboBox.h"
#include "controls/entry/values/ValueEditEx.h"
#include "device/values/TVirtualZulNumber.h"

namespace {

using namespace controls;

// A number whose every read asks its handler, which answers 2. Past a bound it stops answering,
// so that controls that keep reading end with a failed read instead of a stack overflow.
struct AnsweringNumber {
    static constexpr int kAnswer = 2;
    static constexpr int kRunaway = 50;

    AnsweringNumber() {
        number.OnReloadFromECU = [this](QObject*, int, int, int& raw, bool& loaded) {
            loaded = ++calls < kRunaway;
            if (loaded)
                raw = kAnswer;
            return 0;
        };
        number.loaded();
    }

    TVirtualZulNumber number{nullptr, 0x40};
    int calls = 0;
};

enum class Kind { CheckBox, ComboBox, ValueEdit };
// A notice is a read of the number by someone else, which tells every client.
enum class Action { Notice, InitData, SetCheckCondition, SetConditionValue };

// A control of one kind on `host`, bound to `number`: its own InitData, and whether it shows the
// number's answer.
struct BoundControl {
    TZulCheckBox* box = nullptr;
    std::function<void()> initData;
    std::function<bool()> showsAnswer;
};

BoundControl bind(Kind kind, QWidget& host, TVirtualZulNumber& number) {
    switch (kind) {
        case Kind::CheckBox: {
            auto* box = new TZulCheckBox(&host);
            box->SetNumber(&number);
            return {box, [box] { box->InitData(); }, [box] { return box->Checked(); }};
        }
        case Kind::ComboBox: {
            auto* combo = new TZulComboBox(&host);
            combo->addItems({QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2")});
            combo->SetNumber(&number);
            return {nullptr, [combo] { combo->InitData(); },
                    [combo] { return combo->ItemIndex() == AnsweringNumber::kAnswer; }};
        }
        case Kind::ValueEdit: {
            auto* edit = new TValueEditEx(&host);
            edit->SetValue(&number);
            return {nullptr, [edit] { edit->InitData(); }, [edit] { return edit->text() == u"2"; }};
        }
    }
    return {};
}

struct Row {
    const char* what;
    Kind kind;
    Action action;
};

// Each control bound to such a number shows its answer, reading it once more at most. The check
// box's conditions are not met before it reads: it starts unticked.
TEST(EventDrivenNumber, EveryBoundControlShowsTheAnswerWithoutReadingOverAndOver) {
    const Row rows[] = {
        {"check box, notice", Kind::CheckBox, Action::Notice},
        {"check box, InitData", Kind::CheckBox, Action::InitData},
        {"check box, SetCheckCondition", Kind::CheckBox, Action::SetCheckCondition},
        {"check box, SetConditionValue", Kind::CheckBox, Action::SetConditionValue},
        {"combo box, notice", Kind::ComboBox, Action::Notice},
        {"combo box, InitData", Kind::ComboBox, Action::InitData},
        {"value edit, notice", Kind::ValueEdit, Action::Notice},
        {"value edit, InitData", Kind::ValueEdit, Action::InitData},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        QWidget host;
        AnsweringNumber source;
        const BoundControl control = bind(row.kind, host, source.number);
        ASSERT_FALSE(control.showsAnswer());

        switch (row.action) {
            case Action::Notice:
                source.number.Reload();
                break;
            case Action::InitData:
                control.initData();
                break;
            case Action::SetCheckCondition:
                control.box->SetCheckCondition(ccGreaterOf);
                break;
            case Action::SetConditionValue:
                control.box->SetConditionValue(1);
                break;
        }

        EXPECT_LE(source.calls, 2);
        EXPECT_TRUE(control.showsAnswer());
    }
}

}  // namespace
