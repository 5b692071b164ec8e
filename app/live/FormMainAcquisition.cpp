/*
 * Gives the window its acquisition recorder, adds the recorder's actions to the window and
 * forwards the start and stop clicks to it. Until a recorder is set, those clicks do nothing.
 */
#include "app/main/FormMain.h"
#include "scope/recording/AcquisitionRecorder.h"

namespace app {

void TFormMain::setAcquisitionRecorder(scope::AcquisitionRecorder& recorder) {
    // Only the address is kept, so the recorder must outlive its use here.
    recorder_ = &recorder;
    addActions({recorder.ActionStartAcquisizione, recorder.ActionStopAcquisizione,
                recorder.ActionSaveXLM});
}

void TFormMain::MenuStartAcquisizioneClick(QObject* sender) {
    if (recorder_)
        recorder_->ActionStartAcquisizioneExecute(sender);
}

void TFormMain::MenuStopAcquisizioneClick(QObject* sender) {
    if (recorder_)
        recorder_->ActionStopAcquisizioneExecute(sender);
}

}  // namespace app
