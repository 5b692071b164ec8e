#pragma once

// The handlers of the window's pages and commands that the frame's sequences call, in the order
// the frame calls them. The windows and pages that own them plug in here; until one is given,
// the frame skips these steps.
class PageHandlers {
public:
    virtual ~PageHandlers() = default;

    // Every caption in the current language.
    virtual void ApplyLanguage() = 0;
    // The oscilloscope page's cursors follow their check box (called with no sender).
    virtual void CheckBoxCursoriClick() = 0;
    // Status bytes the data modules report.
    virtual void LearningStatus(int value) = 0;
    virtual void EmulatorStatus(int value) = 0;
    // The oscilloscope page draws the teeth the module learnt, after a connection read all.
    virtual void PlotLearnedTeeth() = 0;
    // The 313 page's trimmer controls follow their check box (called with no sender).
    virtual void ZulCheckBoxNonUsareTrimemrClick() = 0;
    // The level emulator's relay time edits follow the relay states.
    virtual void UpdateRelayControls() = 0;

protected:
    PageHandlers() = default;
    PageHandlers(const PageHandlers&) = default;
    PageHandlers& operator=(const PageHandlers&) = default;
};
