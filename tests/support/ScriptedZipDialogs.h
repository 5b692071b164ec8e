#pragma once

#include <deque>
#include <vector>

#include "zip/text/ZipDialog.h"

namespace testing_support {

// The zip component's dialogs in a test: answers from a script, in order, and records every
// request. A dialog the script does not expect fails the test and gets the headless answer;
// answers left over fail the test at the end. Installs itself while it lives.
class ScriptedZipDialogs final : public zip::ZipDialogPresenter {
public:
    ScriptedZipDialogs();
    ~ScriptedZipDialogs() override;
    ScriptedZipDialogs(const ScriptedZipDialogs&) = delete;
    ScriptedZipDialogs& operator=(const ScriptedZipDialogs&) = delete;

    ScriptedZipDialogs& answer(int modalResult, const QString& password = {});

    const std::vector<zip::ZipDialogRequest>& shown() const { return shown_; }
    std::size_t pendingAnswers() const { return script_.size(); }

    zip::ZipDialogAnswer show(const zip::ZipDialogRequest& request) override;

private:
    std::deque<zip::ZipDialogAnswer> script_;
    std::vector<zip::ZipDialogRequest> shown_;
    zip::ZipDialogPresenter* previous_;
};

}  // namespace testing_support
