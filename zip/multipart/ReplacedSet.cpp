// What a set written under a name replaces: the archive found there before the first part is
// written, and every file of it, or, when a set is written again, the files it was read from.
// Only these are erased once the new set is in place, so files that merely look like parts, and
// an archive that only shares the set's name, are left alone.
#include "zip/archive/WorkFile.h"
#include "zip/archive/ZipFile.h"
#include "zip/multipart/PartNames.h"

namespace zip {

QStringList TZAWorkFile::PartNames() const {
    if (numberOfParts_ < 2)
        return {fileName_};
    const QString set = partsName_.isEmpty() ? fileName_ : partsName_;
    QStringList names;
    for (int disk = 0; disk < numberOfParts_; ++disk) {
        const bool last = disk + 1 == numberOfParts_;
        if (numberingStyle_ == 3)
            names << (last ? set : CompatName(set, disk, false));
        else
            names << NumberedName(set, disk + 1, false);
    }
    return names;
}

QStringList PlacedPartsOf(const TZAWorkFile& set) {
    QStringList parts;
    for (const QString& part : set.PartNames())
        parts << PlacedName(ExistingName(part).isEmpty() ? part : ExistingName(part));
    return parts;
}

void TZAWorkFile::ReplaceSet(const QStringList& parts, const QString& alone) {
    replaced_ = parts;
    alone_ = alone;
    replacedKnown_ = true;
}

QStringList ReplacedSetParts(TZACore& worker, const QString& name) {
    TZAZipFile old(worker);
    old.SetFileName(name);
    old.FindParts = true;
    const int opened = old.OpenZip(true, true);
    old.Close();
    // A plain archive under the name stays: the set may well have been written from it.
    if (opened < 0 || old.NumberOfParts() < 2)
        return {};
    return PlacedPartsOf(old);
}

}  // namespace zip
