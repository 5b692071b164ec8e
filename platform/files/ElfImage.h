#pragma once

#include <QString>

namespace platform {

// Why the file at `path` cannot be handed to the dynamic loader, or empty when it can: it must be
// a regular file holding an ELF shared object of this machine whose loadable segments all lie
// inside the file. The loader maps segments without looking at the file's length, so a library
// cut short faults (SIGBUS) inside dlopen, before any message could be shown.
QString elfLoadProblem(const QString& path);

}  // namespace platform
