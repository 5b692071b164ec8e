#pragma once

#include <QString>

namespace platform {

// The file that stands for one of the program's run-time libraries on this system:
//   "X.dll"                       -> "X.so" (a code library)
//   "Resources.dll", "Vivera.dll" -> "Resources.rcc", "Vivera.rcc" (numbered resources)
//   "Languages.dll"               -> "Languages.lng" (the text catalogue)
// Names are compared without regard to case; any other name is kept.
QString runtimeFileName(const QString& libraryName);

// Where to load `libraryName` from: a name with a folder keeps that folder, a bare name lives in
// the data folder. The file name is mapped as runtimeFileName() does.
QString runtimeFilePath(const QString& libraryName);

}  // namespace platform
