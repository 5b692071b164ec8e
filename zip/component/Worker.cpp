/*
 * Starts each operation with a zero success count and the folder visibility of the current
 * settings, both set before TZAWAux::StartUp, which may raise.
 */
#include "zip/component/Worker.h"

namespace zip {

TZAWorker::TZAWorker(ZipCoreOwner& owner) : TZAWAux(owner) {
    SetShuttingDown(false);
}

TZAWorker::~TZAWorker() {
    SetShuttingDown(true);
}

void TZAWorker::StartUp() {
    SetSuccessCnt(0);
    CentralDir().SetHideFolders(!settings().useDirOnlyEntries);
    TZAWAux::StartUp();
}

void TZAWorker::Clear() {
    SetSuccessCnt(0);
    TZAWAux::Clear();
}

void TZAWorker::List() {
    LoadZip(ArchiveName(), false);
}

}  // namespace zip
