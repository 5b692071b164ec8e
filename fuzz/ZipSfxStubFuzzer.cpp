// Any bytes as a self-extractor's stub: its settings header, its icon, an icon put over it and
// the check for a detached extractor all stay inside the bytes given, and a replaced icon never
// changes the stub's size.
#include <zlib.h>

#include <QByteArray>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>

#include "fuzz/support/FuzzFile.h"
#include "tests/support/SyntheticStub.h"
#include "tests/zip/WorkerArchiver.h"
#include "zip/sfx/PeIcon.h"
#include "zip/sfx/StubSettings.h"

namespace {

// Raw deflate data expanded to at most `plainSize` bytes.
std::optional<QByteArray> inflateBlock(const QByteArray& packed, qsizetype plainSize) {
    z_stream stream{};
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK)
        return std::nullopt;
    QByteArray plain(plainSize, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.constData()));
    stream.avail_in = static_cast<uInt>(packed.size());
    stream.next_out = reinterpret_cast<Bytef*>(plain.data());
    stream.avail_out = static_cast<uInt>(plain.size());
    const int result = inflate(&stream, Z_FINISH);
    plain.resize(static_cast<qsizetype>(stream.total_out));
    inflateEnd(&stream);
    if (result != Z_STREAM_END)
        return std::nullopt;
    return plain;
}

const QByteArray& fixedIcon() {
    static const QByteArray icon =
        testing_support::iconFile(32, 32, 4, testing_support::iconImage(32, 32, 4, '\x11'));
    return icon;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray stub(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    zip::SfxSettings settings;
    zip::ReadSettingsHeader(stub, settings, inflateBlock);
    QByteArray icon;
    zip::IconImagePlace place;
    if (zip::StubIcon(stub, icon) == 0 &&
        (zip::FindIconImage(stub, place) != 0 || icon.size() != 22 + place.size))
        std::abort();
    QByteArray replaced = stub;
    if (zip::ReplaceStubIcon(replaced, fixedIcon()) == 0 && replaced.size() != stub.size())
        std::abort();
    zip::IsDetachedProgram(stub);
    const QString path = fuzz_support::inputFile("setup.exe", data, size);
    if (!path.isEmpty()) {
        testing_support::WorkerArchiver zip;
        zip.worker().IsDetachedSFXArchive(path);
    }
    return 0;
}
