#pragma once

#include <QByteArrayView>
#include <QString>

namespace platform {

// Why `pack` is not a Qt binary resource file that can be looked up safely, or empty when it is.
// Registering a pack checks only its header; the tree, the names and the data are trusted at
// every lookup, so a damaged pack must be refused before. Every node reachable from the root
// must lie inside the file, a directory's children inside the tree, each node be reached once
// (no cycles), each name inside the name table and each entry's data inside the data section.
QString resourcePackProblem(QByteArrayView pack);

}  // namespace platform
