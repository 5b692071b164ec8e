#pragma once

#include <QIODevice>
#include <QString>
#include <memory>

// Deleting, comparing and opening files for the zip component.
namespace zip {

// Deletes the file for good (`permanent`) or moves it to the trash, there as the file
// `trashedAs` (its name, and where a restore puts it) when given, else as itself; a name without
// a folder is taken in the current folder. 0 on success, -1 when there is no such file, 1 when
// it could not be removed; a file the trash refuses stays where it is.
int EraseFile(const QString& name, bool permanent, const QString& trashedAs = {});
// Both names reach the same file (hard and symbolic links included); two missing files only
// when their cleaned absolute paths are equal. Names differing in case are different files.
bool IsSameFile(const QString& name1, const QString& name2);
// The resource `name` of `type` that the program or a test carries as ":/zipres/<type>/<name>";
// nothing when there is none.
std::unique_ptr<QIODevice> OpenResource(const QString& name, const QString& type);

}  // namespace zip
