// Any "AUTORUN.INF" content: the identifier is one line of at most 36 characters, a final line
// break changes nothing, and only a 36-character identifier is masked for the library.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "device/files/settings/AutorunFile.h"
#include "device/modules/personalisation/Personalisation.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray content(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString identifier = autorunIdentifier(content);
    if (identifier.size() > qsizetype(personalisation::kIdentifierLength) ||
        identifier.contains(u'\n'))
        std::abort();
    if (!content.endsWith('\n') && !content.endsWith('\r') &&
        (autorunIdentifier(content + "\n") != identifier ||
         autorunIdentifier(content + "\r\n") != identifier))
        std::abort();
    const bool masked = maskedPersData(identifier).has_value();
    if (masked != (identifier.size() == qsizetype(personalisation::kIdentifierLength)))
        std::abort();
    return 0;
}
