#pragma once

#include <QString>
#include <QtGlobal>
#include <functional>
#include <vector>

namespace zip {

class TZADirEntry;
class TZADirRec;

// How a merge treats a source entry whose name the destination already holds; values above
// zmoNever keep the destination's entry too.
enum class TZAMergeOpts : int {
    zmoConfirm = 0,
    zmoAlways = 1,
    zmoNewer = 2,
    zmoOlder = 3,
    zmoNever = 4
};

// zroAll: every item whose old name is part of the entry's name applies, one after another;
// zroFirst: only the first such item; zroSpec: the first item whose old name matches the whole
// name as a spec.
enum class TZARenameOpts : int { zroAll = 0, zroFirst = 1, zroSpec = 2 };

// One rename: "|" as the new name keeps the name; a comment starting with NUL empties it; a
// DOS date-time of 0 sets none.
struct TZARenameRec {
    QString oldName;
    QString newName;
    QString comment;
    quint32 dateTime = 0;
};

using TZAForEachFunction = std::function<int(const TZADirEntry&, void* userData)>;
using TZAChangeFunction = std::function<int(TZADirRec&, void* userData)>;

}  // namespace zip
