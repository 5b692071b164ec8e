#pragma once

#include <string>

// Moving a file the add run took into the freedesktop trash of the user's data folder, so that
// the move can be undone from the desktop.
namespace zipengine {

// The trash folder: $XDG_DATA_HOME/Trash, or ~/.local/share/Trash.
std::string trashFolder();

// Moves the file at `path` to `trash`'s files/ with an info/*.trashinfo naming it: as the file
// at the absolute `originalPath` when one is given (its name, and where a restore puts it back),
// else as itself, `path` then being absolute. Only on the same device: false when it would need
// a copy, or anything else fails.
bool moveToTrash(const std::string& path, const std::string& trash, long long deletedAt,
                 const std::string& originalPath = {});

}  // namespace zipengine
