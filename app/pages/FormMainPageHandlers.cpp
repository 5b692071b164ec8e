/*
 * Passes each page handler call straight on to the main window, adding a null sender where the
 * window's method expects one.
 */
#include "app/pages/FormMainPageHandlers.h"

#include "app/main/FormMain.h"

namespace app {

void FormMainPageHandlers::ApplyLanguage() {
    window_.ApplyLanguage();
}

void FormMainPageHandlers::CheckBoxCursoriClick() {
    window_.CheckBoxCursoriClick();
}

void FormMainPageHandlers::LearningStatus(int value) {
    window_.LearningStatus(value);
}

void FormMainPageHandlers::PlotLearnedTeeth() {
    window_.PlotLearnedTeeth();
}

void FormMainPageHandlers::EmulatorStatus(int value) {
    window_.EmulatorStatus(value);
}

void FormMainPageHandlers::UpdateRelayControls() {
    // A null sender means a load, not a user's choice: the window goes through all four relay rows
    // and zeroes no time.
    window_.UpdateRelayControls(nullptr);
}

void FormMainPageHandlers::ZulCheckBoxNonUsareTrimemrClick() {
    window_.ZulCheckBoxNonUsareTrimemrClick(nullptr);
}

}  // namespace app
