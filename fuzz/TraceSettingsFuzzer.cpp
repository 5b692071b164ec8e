// Trace settings files of any content: once completed with the defaults, every channel must read
// as a drawable trace, and what is saved must read back the same.
#include <QByteArrayView>
#include <QString>
#include <QTemporaryDir>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "device/files/encrypted/EncryptedFileWriter.h"
#include "device/modules/TextSource.h"
#include "scope/files/AcquisitionFormat.h"
#include "scope/traces/TraceSettings.h"

namespace {

// Stands in for the text library with a text that depends on the number alone, so different
// numbers give different default texts; the second argument is ignored.
class NumberedTexts final : public TextSource {
public:
    QString GetString(qint32 number, qint32) override {
        return QStringLiteral("Text %1").arg(number);
    }
    QString DllName() const override { return {}; }
};

// The folder is created on the first call and kept until the process ends, so every run overwrites
// the same file. It must be declared before the path, which is built from it.
const QString& settingsPath() {
    static const QTemporaryDir folder;
    static const QString path = folder.filePath(QStringLiteral("OscConfig.osc"));
    return path;
}

// Compares without tolerance: a factor that changes at all on its way through the file counts as a
// difference.
bool same(const scope::TraceParameters& a, const scope::TraceParameters& b) {
    return a.name == b.name && a.colour == b.colour && a.style == b.style && a.width == b.width &&
           a.visible == b.visible && a.checked == b.checked && a.graphFactor == b.graphFactor &&
           a.fileFactor == b.fileFactor;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString& path = settingsPath();
    // The input is encrypted first so that loading can decrypt it and the arbitrary bytes arrive
    // as ini text.
    if (!saveEncryptedFile(QByteArrayView(data, qsizetype(size)), path))
        std::abort();
    NumberedTexts texts;
    scope::TraceSettings settings(path);
    // The result is ignored because arbitrary content may be refused; the defaults must complete
    // the settings either way.
    settings.LoadEncryptedIni();
    settings.EnsureTraceDefaults(texts);
    for (int channel = scope::kFirstChannel; channel <= scope::kLastChannel; ++channel) {
        const QString section = QString::fromLatin1(scope::ChannelName(channel));
        if (!settings.Ini().SectionExists(section))
            std::abort();
        const scope::TraceParameters read = settings.Read(channel);
        const double factor = scope::EffectiveFactor(read.graphFactor);
        // The style limit is exclusive, the width limits inclusive. Writing !(factor > 0) also
        // catches a NaN, for which factor <= 0 would be false.
        if (read.style < 0 || read.style >= scope::kTraceStyleCount ||
            read.width < scope::kMinTraceWidth || read.width > scope::kMaxTraceWidth ||
            !std::isfinite(factor) || !(factor > 0) ||
            !(scope::EffectiveFactor(read.fileFactor) > 0))
            std::abort();
        (void)settings.DialogName(channel);
        (void)settings.ListedVisible(channel);
    }
    if (!settings.SaveEncryptedIni())
        std::abort();
    // A second object reads the saved file without completing defaults again, so the comparison
    // covers what was written and not what the first object holds in memory.
    scope::TraceSettings reread(path);
    if (!reread.LoadEncryptedIni())
        std::abort();
    for (int channel = scope::kFirstChannel; channel <= scope::kLastChannel; ++channel) {
        if (!same(settings.Read(channel), reread.Read(channel)))
            std::abort();
    }
    return 0;
}
