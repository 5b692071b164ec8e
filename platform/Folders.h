#pragma once

#include <QString>

namespace platform {

// The folder of the program file, with a trailing separator.
QString programFolder();

// The user's documents folder + "Velmor/", or the folder named by the environment variable
// VELMOR_DATA_DIR; always with a trailing separator. Read anew on every call.
QString dataFolder();

// The data folder + "Acquisitions", without a trailing separator.
QString acquisitionsFolder();

}  // namespace platform
