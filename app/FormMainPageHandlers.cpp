/*
 * Passes each call straight on to the window, where the work is done; two of the window's methods
 * get a null pointer, as these calls carry no object to hand over.
 */
#include "app/FormMainPageHandlers.h"

#include "app/FormMain.h"

namespace app {

void FormMainPageHandlers::ApplyLanguage() {
    window_.ApplyLanguage();
}

void FormMainPageHandlers::LearningStatus(int value) {
    window_.ShowStepRow(value);
}

void FormMainPageHandlers::EmulatorStatus(int value) {
    window_.EmulatorStatus(value);
}

void FormMainPageHandlers::UpdateRelayControls() {
    window_.UpdateRelayControls(nullptr);
}

void FormMainPageHandlers::ZulCheckBoxNonUsareTrimemrClick() {
    window_.ZulCheckBoxNonUsareTrimemrClick(nullptr);
}

}  // namespace app
