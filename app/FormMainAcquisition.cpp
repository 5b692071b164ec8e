/*
 * Attaches the recorder's start, stop and save actions to the window, which does not take
 * ownership of them.
 */
#include "app/FormMain.h"
#include "scope/recording/AcquisitionRecorder.h"

namespace app {

void TFormMain::addAcquisitionActions(const scope::AcquisitionRecorder& recorder) {
    addActions({recorder.ActionStartAcquisizione, recorder.ActionStopAcquisizione,
                recorder.ActionSaveXLM});
}

}  // namespace app
