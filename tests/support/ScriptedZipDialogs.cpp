/*
 * Answers zip dialogs from a queue of prepared results and passwords, keeping a copy of each
 * request shown. It installs itself as the presenter while it lives, and answers still queued at
 * destruction fail the test.
 */
#include "tests/support/ScriptedZipDialogs.h"

#include <gtest/gtest.h>

namespace testing_support {

ScriptedZipDialogs::ScriptedZipDialogs()
    : previous_(platform::Seam<zip::ZipDialogPresenter>::install(this)) {}

ScriptedZipDialogs::~ScriptedZipDialogs() {
    platform::Seam<zip::ZipDialogPresenter>::install(previous_);
    for (std::size_t i = 0; i < script_.size(); ++i)
        ADD_FAILURE() << "scripted zip dialog was never shown";
}

ScriptedZipDialogs& ScriptedZipDialogs::answer(int modalResult, const QString& password) {
    script_.push_back({modalResult, password});
    return *this;
}

zip::ZipDialogAnswer ScriptedZipDialogs::show(const zip::ZipDialogRequest& request) {
    shown_.push_back(request);
    if (script_.empty()) {
        ADD_FAILURE() << "unexpected zip dialog: " << request.title.toStdString() << ": "
                      << request.text.toStdString();
        // Answers as if the cancel button of this request's button set had been pressed, with no
        // password, so the caller can carry on after the recorded failure.
        return {zip::zipModalResult(zip::zipCancelButton(request.buttons)), {}};
    }
    const zip::ZipDialogAnswer answer = script_.front();
    script_.pop_front();
    return answer;
}

}  // namespace testing_support
