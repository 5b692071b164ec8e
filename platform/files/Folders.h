#pragma once

#include <QString>

namespace platform {

// The folder of the program file, with a trailing separator.
QString programFolder();

// The user's documents folder + "Velmor/", or the folder named by the environment variable
// VELMOR_DATA_DIR; always with a trailing separator. Read anew on every call.
QString dataFolder();

// The data folder below a documents folder; below the home folder when the platform names no
// documents folder (`documents` empty), never at the file system's root.
QString dataFolderBelow(const QString& documents);

// Where the program finds a file it names: a name with a folder ("\" or "/") keeps that folder,
// with "/" separators; a bare name lies in the data folder.
QString dataFilePath(const QString& name);

// The data folder + "Acquisitions", without a trailing separator.
QString acquisitionsFolder();

}  // namespace platform
