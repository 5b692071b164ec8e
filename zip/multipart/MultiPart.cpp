// The work file's parts: which part is open, what it is named, and reads that go on into the
// next part. Every drive is a hard disk here: parts are files side by side, nobody is asked to
// change a disk, and a missing part is an error.
#include <QFileInfo>

#include "zip/archive/WorkFile.h"
#include "zip/component/EZipArchiver.h"
#include "zip/core/TZACore.h"
#include "zip/multipart/PartNames.h"

namespace zip {

namespace {

constexpr int kIdTraceOpeningPart = 11602;

}  // namespace

bool TZAWorkFile::SetMultiPart(int kind) {
    multiPart_ =
        kind == 2 || (kind != 1 && worker_->WriteOptions().contains(TZAWriteOptsEnum::zwoDiskSpan));
    diskNumber_ = 0;
    if (multiPart_)
        Close();
    return multiPart_;
}

void TZAWorkFile::SetDisk(int part) {
    if (part != diskNumber_ || !IsOpen())
        GetDisk(part, false);
}

void TZAWorkFile::GetDisk(int part, bool) {
    Close();
    if (numberOfParts_ != 1 || part != 0)
        multiPart_ = true;
    diskNumber_ = part;
    if (partsName_.isEmpty())
        partsName_ = fileName_;
    AskForDisk(false, false);
    FindVolume();
    if (worker_->Verbosity() >= 1)
        worker_->TraceMessage(TZACore::FormatMessage(kIdTraceOpeningPart, {fileName_}));
    if (!Open(0x20))
        throw EZipArchiver::fromId(kZipIdNoInput, true);
}

void TZAWorkFile::AskForDisk(bool, bool) {
    if (numberOfParts_ != 1)
        multiPart_ = true;
    newDiskPending_ = false;
    worker_->CheckCancel();
}

QString TZAWorkFile::CurrentPartName() {
    const bool last = numberOfParts_ == diskNumber_ + 1;
    if (numberingStyle_ == 3 && last)
        return partsName_;
    return PartName(partsName_, diskNumber_, numberOfParts_, false, numberingStyle_ == 3);
}

bool TZAWorkFile::FindVolume() {
    const auto take = [this](const QString& name) {
        const QString found = ExistingName(name);
        SetFileName(found.isEmpty() ? name : found);
        return !found.isEmpty();
    };
    if (numberingStyle_ == 2 || numberingStyle_ == 3) {
        take(CurrentPartName());
        return true;
    }
    numberingStyle_ = 3;
    if (take(CurrentPartName()))
        return true;
    numberingStyle_ = 2;
    if (take(CurrentPartName()))
        return true;
    numberingStyle_ = 0;
    return true;
}

qint64 TZAWorkFile::readAcrossParts(char* buffer, qint64 count, bool wholeField) {
    try {
        qint64 total = 0;
        while (total < count) {
            const qint64 got = ReadRaw(buffer + total, count - total);
            if (got < 0)
                return got;
            total += got;
            if (total == count)
                break;
            // A field is never split: its bytes start on one part and end there.
            if (wholeField && total != 0)
                return -kZipIdReadError;
            if (diskNumber_ + 1 >= numberOfParts_ || !AtEnd())
                return -kZipIdReadError;
            GetDisk(diskNumber_ + 1, false);
        }
        return total;
    } catch (const EZipArchiver& e) {
        return -e.id();
    } catch (...) {
        return -kZipIdReadError;
    }
}

}  // namespace zip
