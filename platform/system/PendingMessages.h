#pragma once

namespace platform {

// Lets progress and repaints run inside a long operation on the GUI thread. User input waits
// until the operation ends: a command started inside the loop would act on a half-done state.
void processPendingMessages();

}  // namespace platform
