#pragma once

#include <QString>

// The user's trash, laid out as desktop file managers share it (freedesktop.org): the home trash
// under the data folder, or a trash at the top of the file's own device.
namespace zip {

// Moves the file `path` into the trash as the file `originalPath`: the trash entry carries that
// file's name (a distinct one, "name.2.zip", when the name is taken) and a restore puts it back
// at that path. The file is moved, never copied: false when no trash on its device takes it.
bool MoveToUserTrash(const QString& path, const QString& originalPath);

}  // namespace zip
