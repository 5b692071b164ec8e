#pragma once

// Lets progress and repaints run inside a long operation on the GUI thread. User input waits
// until the operation ends: a command started inside the loop would act on a half-done module.
void processPendingMessages();
