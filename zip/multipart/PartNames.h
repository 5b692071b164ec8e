#pragma once

#include <QString>
#include <QStringList>

namespace zip {

// The name with the three digits of part `part` (1-based) before its extension, after taking
// the last three characters of its base away with `strip`; part 1000 raises 11068.
QString NumberedName(const QString& name, int part, bool strip);
// The name of part `disk` (0-based) of a set with numbered extensions: ".z01" ... ".z99",
// ".z100" ..., and ".zip" for the last one; part 1000 raises 11068.
QString CompatName(const QString& name, int disk, bool last);
// The name of part `disk` of a set of `parts` in either style.
QString PartName(const QString& name, int disk, int parts, bool strip, bool compat);
// The name without the part number its base ends in.
QString StripPartNumber(const QString& name);
// The name without folder and extension.
QString PartBase(const QString& name);
// The file under `name`, else one in its folder whose name differs only in case (a set written
// on a system that ignores case); empty when there is none.
QString ExistingName(const QString& name);
// Begins with the spanning marker and a local header.
bool IsFirstPart(const QString& name);
// Beside `base` (a name without extension): the part of a numbered set ("???.zip"), or of one
// with numbered extensions (".z??*"), counting highest, that is not in `passOver`; the part
// holding the end record is the highest. Empty when there is none; `count` receives its number.
QString FindPart(const QString& base, bool numberedExtensions, const QStringList& passOver,
                 int& count);

}  // namespace zip
