#pragma once

#include "app/pages/PageHandlers.h"

namespace app {

class TFormMain;

// The handlers the window serves itself until the pages that own the others fill them in: the
// frame's sequences reach the window's members through here, and a test swaps in its recorder.
class FormMainPageHandlers final : public PageHandlers {
public:
    explicit FormMainPageHandlers(TFormMain& window) : window_(window) {}

    void ApplyLanguage() override;
    void CheckBoxCursoriClick() override;
    void LearningStatus(int value) override;
    void EmulatorStatus(int value) override;
    void PlotLearnedTeeth() override;
    void ZulCheckBoxNonUsareTrimemrClick() override;
    void UpdateRelayControls() override;

private:
    TFormMain& window_;
};

}  // namespace app
