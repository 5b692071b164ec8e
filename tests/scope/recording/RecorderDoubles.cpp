/*
 * Implements the dialog double that answers one kind of question: a save request is counted, runs
 * the probe and returns the fixed path, while the other requests record a test failure and still
 * return a neutral answer, because ADD_FAILURE does not end the calling test.
 */
#include "tests/scope/recording/RecorderDoubles.h"

#include <gtest/gtest.h>

namespace testing_support {

std::optional<platform::FileDialogResult> ProbingSaveDialog::saveFile(
    const platform::FileDialogRequest&) {
    ++asked;
    // Counted first, so the probe can already see this request.
    probe_();
    return platform::FileDialogResult{path_, 1};
}

platform::MessageAnswer ProbingSaveDialog::message(const platform::MessageRequest& request) {
    ADD_FAILURE() << "unexpected message: " << request.text.toStdString();
    return platform::MessageAnswer::Ok;
}

std::optional<platform::FileDialogResult> ProbingSaveDialog::openFile(
    const platform::FileDialogRequest&) {
    ADD_FAILURE() << "unexpected open dialog";
    return std::nullopt;
}

bool ProbingSaveDialog::choosePrinter(QPrinter&) {
    ADD_FAILURE() << "unexpected printer dialog";
    return false;
}

std::optional<platform::TColor> ProbingSaveDialog::chooseColour(platform::TColor) {
    ADD_FAILURE() << "unexpected colour dialog";
    return std::nullopt;
}

}  // namespace testing_support
