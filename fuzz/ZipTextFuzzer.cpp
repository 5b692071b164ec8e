// Any bytes through the zip component's text handling: the UTF-8 shape count must agree with the
// strict decoder, ANSI and OEM text must survive a round trip when nothing was escaped, the
// name matcher must agree with the step-by-step one on short inputs and stay fast on long ones,
// and the resource decoder, the string-table lookup and the language-block walk must stay inside
// their input.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <QByteArray>
#include <QString>

#include "tests/zip/LiteralSpecMatch.h"
#include "zip/engine/FileSpecMatch.h"
#include "zip/engine/Utf8.h"
#include "zip/files/ResourceDecoder.h"
#include "zip/text/TextConversions.h"
#include "zip/text/ZipLanguages.h"

namespace {

void checkUtf8(const QByteArray& bytes) {
    const auto decoded =
        zip::engine::decodeUtf8(std::string_view(bytes.constData(), std::size_t(bytes.size())));
    const int count = zip::UTF8Count(bytes);
    if (!decoded)
        return;
    int multiByte = 0;
    for (std::size_t i = 0; i < decoded->size(); ++i) {
        const char16_t unit = (*decoded)[i];
        if (unit >= 0x80)
            ++multiByte;
        if (unit >= 0xD800 && unit <= 0xDBFF)
            ++i;
    }
    if (count != multiByte)
        std::abort();
}

void checkCodePages(const QByteArray& bytes) {
    QString text;
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2) {
        const char16_t unit = char16_t(quint8(bytes[i]) | (quint8(bytes[i + 1]) << 8));
        if (unit < 0xD800 || unit > 0xDFFF)
            text.append(QChar(unit));
    }
    for (const bool oem : {false, true}) {
        const QByteArray converted = zip::ToAnsiOem(text, oem);
        if (converted.size() == text.size() &&
            zip::FromCodePage(converted, oem ? zip::kCodePageOem : zip::kCodePageAnsi) != text)
            std::abort();
        if (converted.size() != text.size() && !converted.contains("#$"))
            std::abort();
    }
}

void checkMatcher(const QByteArray& bytes) {
    const qsizetype cut = bytes.indexOf('\0');
    const QByteArray specBytes = cut < 0 ? bytes : bytes.left(cut);
    const QByteArray nameBytes = cut < 0 ? QByteArray() : bytes.mid(cut + 1);
    const std::u16string spec = QString::fromLatin1(specBytes).toStdU16String();
    const std::u16string name = QString::fromLatin1(nameBytes).toStdU16String();
    const bool fast = zip::engine::FileNameMatch(spec, name);
    if (spec.size() <= 8 && name.size() <= 12 &&
        fast != testing_support::literal::fileNameMatch(spec, name))
        std::abort();
    zip::engine::CompareNames(spec, name);
}

void decode(const QByteArray& bytes) {
    const qint32 region = bytes.isEmpty() ? 0 : qint32(quint8(bytes[0]) % 2 ? 0 : bytes.size());
    zip::UnpackLZ77(bytes, region);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));
    switch (data[0] % 6) {
        case 0:
            checkUtf8(bytes);
            zip::FromUTF8(bytes);
            break;
        case 1:
            checkCodePages(bytes);
            break;
        case 2:
            checkMatcher(bytes);
            break;
        case 3:
            decode(bytes);
            break;
        case 4:
            for (const int id : {10220, 10124, 0, 65535, 11683})
                zip::LanguageZipStr(bytes, id);
            break;
        case 5:
            zip::findZipLanguage(bytes, 0, QStringLiteral("US"));
            zip::findZipLanguage(bytes, 16, QString());
            break;
    }
    return 0;
}
