#pragma once

#include <QString>

namespace testing_support {

// What stands under the .zip name of a set of numbered parts: nothing, the archive the set was
// split from, or an archive that only shares the name.
enum class Beside { nothing, itsSource, unrelated };

struct SetOpening {
    const char* name;
    Beside beside;
    QString opened;
};

// The names a set data001.zip ... data003.zip is opened by, with what stands beside it: a
// change must find and replace the set's own files whichever it is.
inline const SetOpening kSetOpenings[] = {
    {"through its last part, alone", Beside::nothing, "data003.zip"},
    {"through its .zip name", Beside::nothing, "data.zip"},
    {"through its last part, its source beside", Beside::itsSource, "data003.zip"},
    {"through its last part, another archive beside", Beside::unrelated, "data003.zip"},
};

}  // namespace testing_support
