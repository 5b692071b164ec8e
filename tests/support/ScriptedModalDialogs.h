#pragma once

#include <QString>
#include <deque>
#include <functional>
#include <vector>

#include "platform/gui/ModalDialogs.h"

class QDialog;

namespace testing_support {

// The modal runs of a test: each dialog is shown without a modal loop and handed to the next
// step of the script, which types, clicks and closes it; the run returns the dialog's result.
// A dialog that the script does not expect fails the test and is rejected, and so is one that
// its step leaves open; steps left over fail the test at the end. Installs itself while it
// lives.
class ScriptedModalDialogs final : public platform::gui::ModalDialogs {
public:
    using Step = std::function<void(QDialog& dialog)>;

    ScriptedModalDialogs();
    ~ScriptedModalDialogs() override;
    ScriptedModalDialogs(const ScriptedModalDialogs&) = delete;
    ScriptedModalDialogs& operator=(const ScriptedModalDialogs&) = delete;

    ScriptedModalDialogs& then(Step step);

    // Window titles of the dialogs run, in order.
    const std::vector<QString>& shown() const { return shown_; }
    std::size_t pendingSteps() const { return script_.size(); }

    int run(QDialog& dialog) override;

private:
    std::deque<Step> script_;
    std::vector<QString> shown_;
    platform::gui::ModalDialogs* previous_;
};

}  // namespace testing_support
