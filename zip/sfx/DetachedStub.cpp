// Whether a program archive is the detached extractor of a multi-part set: its directory, a copy
// of the set's, follows the stub and its settings header.
#include "zip/archive/ZipFile.h"
#include "zip/component/WAux.h"
#include "zip/sfx/SfxStub.h"
#include "zip/sfx/StubSettings.h"

namespace zip {

namespace {

constexpr qint64 kCentralHeaderSize = 46;

// Opens the archive for the check when it is closed, and closes it again.
class OpenForCheck {
public:
    explicit OpenForCheck(TZAZipFile& archive)
        : archive_(archive), opened_(!archive.IsOpen() && archive.Open(0)) {}
    ~OpenForCheck() {
        if (opened_)
            archive_.Close();
    }
    OpenForCheck(const OpenForCheck&) = delete;
    OpenForCheck& operator=(const OpenForCheck&) = delete;

    bool open() const { return archive_.IsOpen(); }

private:
    TZAZipFile& archive_;
    bool opened_;
};

}  // namespace

bool TZAWAux::IsDetachedStub(TZAZipFile& archive) {
    archive.SetStub({});
    const OpenForCheck check(archive);
    if (!check.open() || archive.DiskNumber() == 0 || archive.ArchiveKind() != 3 ||
        archive.CentralSize < kCentralHeaderSize)
        return false;
    const qint64 before = archive.EOCOffset - archive.CentralSize;
    if (before < kSmallestStubSize || before > kLargestStubSize)
        return false;
    QByteArray head(before + 4, '\0');
    if (archive.Seek(0, 0) != 0 || archive.ReadRaw(head.data(), head.size()) != head.size())
        return false;
    return IsDetachedProgram(head);
}

}  // namespace zip
