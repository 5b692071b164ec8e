#pragma once

#include <QString>

namespace zip {

// A name for a temporary file that does not exist yet. Without a folder of the caller's, the
// name lies in a folder of this process alone, so nobody else can take it or plant a link there.
QString makeZipTempName(const QString& folder, const QString& prefix, const QString& extension);

// Work files may live only on a fixed or a RAM disk.
bool isWorkFolderDrive(const QString& folder);

}  // namespace zip
