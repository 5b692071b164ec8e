// Any bytes as a resource pack ("Resources.rcc", "Vivera.rcc"): the check must refuse every pack
// on which a lookup could read outside it or loop, so that everything a registered pack holds
// can then be listed and read, as firmware programming looks images up by number.
#include <cstddef>
#include <cstdint>

#include <QByteArray>
#include <QDirIterator>
#include <QFile>
#include <QResource>

#include "platform/files/ResourcePack.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray pack(reinterpret_cast<const char*>(data), qsizetype(size));
    if (!platform::resourcePackProblem(pack).isEmpty())
        return 0;
    const auto* bytes = reinterpret_cast<const uchar*>(pack.constData());
    const QString root = QStringLiteral("/fuzz");
    if (!QResource::registerResource(bytes, root))
        return 0;
    QDirIterator entries(QStringLiteral(":/fuzz"), QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot,
                         QDirIterator::Subdirectories);
    while (entries.hasNext()) {
        QFile entry(entries.next());
        if (entry.open(QIODevice::ReadOnly))
            entry.readAll();
    }
    for (int number = 0; number < 64; ++number) {
        QFile image(QStringLiteral(":/fuzz/256/%1").arg(number));
        if (image.open(QIODevice::ReadOnly))
            image.readAll();
    }
    QResource::unregisterResource(bytes, root);
    return 0;
}
