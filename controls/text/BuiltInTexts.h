#pragma once

#include "platform/text/LanguageFile.h"

namespace controls {

// The text catalogue as this build compiled it into the program, every language of it: the
// texts that stand in for a language library file that cannot be read.
const platform::LanguageFile& builtInTexts();

}  // namespace controls
