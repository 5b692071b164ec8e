// Compiled with the project's include path only: the protocol library includes the dictionary
// too, so a Qt or platform include in it breaks the build here.
#include "device/modules/dictionary/Dictionary.h"

static_assert(dictionary::deviceType(60).ParameterFamily == 1);
