/*
 * Turns an encrypted firmware catalogue into the tree that is shown for it. decryptCatalog and
 * readCatalogFile decrypt into a memory buffer and hand its text on as ini data. buildCatalogTree
 * then takes each section as a brand, unless it holds customer names, and addEntries filters the
 * section's entries by model, cuts the marks off their values and translates them for the
 * customer. Entries are sorted within their brand and the brands among themselves, both by
 * catalogCaptionLess.
 */
#include "device/files/catalogue/CatalogFile.h"

#include <QBuffer>
#include <QtEndian>
#include <algorithm>

#include "device/files/catalogue/CatalogValue.h"
#include "device/files/encrypted/EncryptedFile.h"
#include "device/files/ini/MemIniData.h"

namespace {

constexpr int kModelTables = 4;
// One row per CatalogKind in the enum's order; CatalogModelNames subtracts 1 from the kind to find
// it, so rows must not be moved.
constexpr std::array<std::array<const char*, kCatalogModelCount>, kModelTables> kModelNames{{
    {"Zul281", "Zul282", "Zul283", "Zul285", "#DEV1", "#DEV2", "#DEV3", "#DEV4", "#DEV5", "#DEV6"},
    {"Zul307N", "Zul308N", "Zul312N", "Zul313N", "Zul315N", "Zul315N-3H", "741300005", "741300004",
     "TAP_CAN_IND", "TAP_CAN_HALL"},
    {"741367000", "741300007", "#DEV0", "#DEV1", "#DEV2", "#DEV3", "#DEV4", "#DEV5", "#DEV6",
     "#DEV7"},
    {"741367000", "#DEV0", "#DEV1", "#DEV2", "#DEV3", "#DEV4", "#DEV5", "#DEV6", "#DEV7", "#DEV8"},
}};

constexpr int kCustomerCodes = 18;
constexpr QStringView kZul312 = u"Zul312N";
constexpr QStringView kZul315 = u"Zul315N";
constexpr QStringView kZul315ThreeHall = u"Zul315N-3H";
constexpr QStringView kReferenceOpen = u"<@:";
constexpr qsizetype kTapKeyWidth = 54;
constexpr qsizetype kKeyWidth = 55;

// The "-3H" model is a "Zul315N" by name, but its images are not: each filter keeps to its own,
// while the "-3H" filter also lists what the plain model runs.
bool passesModelFilter(QStringView scope, const QString& model) {
    // A scope naming both models is refused here too, because the "-3H" name anywhere in it is
    // enough.
    if (model == kZul315)
        return scope.contains(kZul315) && !scope.contains(kZul315ThreeHall);
    if (model == kZul315ThreeHall)
        return scope.contains(kZul315);
    return scope.contains(model);
}

QString customerName(const TMemIniData& ini, const CatalogTreeOptions& options,
                     const QString& value) {
    // With "AB12 +X" the part looked up is "AB12", and " +X" is put back behind the name found. A
    // part the customer's section does not list gives an empty name.
    const qsizetype plus = value.indexOf(u'+');
    const QString base = plus < 0 ? value : catalogTrimRight(QStringView(value).left(plus));
    const QString name =
        ini.ReadString(CustomerSectionNames(options.customerCode), base, QString());
    // The character before "+", normally a blank, stays in front of the tail.
    return plus < 0 ? name : name + value.mid(std::max<qsizetype>(plus - 1, 0));
}

// Customer 0 sees the part names as they stand. Other customers get translations on every
// catalogue but Tap, where edition 1 is needed as well.
bool translates(const CatalogTreeOptions& options) {
    return options.customerCode != 0 && (options.edition == 1 || options.kind != CatalogKind::Tap);
}

void addEntries(const TMemIniData& ini, const CatalogTreeOptions& options, const QString& section,
                CatalogBrandNode& brand, QStringList& notices) {
    const bool tap = options.kind == CatalogKind::Tap;
    const QString model =
        options.modelIndex < 0 ? QString() : CatalogModelNames(options.kind, options.modelIndex);
    QStringList keys;
    ini.ReadSection(section, keys);
    // Keys are taken last to first, which also sets the order of the notices; the entries
    // themselves are sorted later by the caller.
    for (auto key = keys.crbegin(); key != keys.crend(); ++key) {
        QString value = ini.ReadString(section, *key, options.text27);
        // Both positions belong to the uncut value. When "#" comes before the reference, the
        // second cut lies beyond the shortened text, and left() then returns all of it.
        const qsizetype hash = value.indexOf(u'#');
        const qsizetype reference = value.indexOf(kReferenceOpen);
        if (options.modelIndex >= 0) {
            // Model names count only before the reference, but those behind a "#" still do, since
            // the value is not cut yet.
            const QStringView scope =
                reference < 0 ? QStringView(value) : QStringView(value).left(reference);
            if (!passesModelFilter(scope, model))
                continue;
        }
        // A "#" hides the entry on every catalogue but Tap, where it only cuts the value.
        if (!tap && hash >= 0)
            continue;
        if (hash >= 0)
            value = catalogTrimRight(QStringView(value).left(hash));
        if (reference >= 0)
            value = catalogTrimRight(QStringView(value).left(reference));
        // Tested before the translation, so the placeholder is never looked up as a part name.
        // Such an entry shows its bare key, without an arrow or a logo.
        if (value == options.text27) {
            notices.append(options.text27);
            brand.entries.push_back({*key, false});
            continue;
        }
        if (translates(options))
            value = customerName(ini, options, value);
        // leftJustified only pads: a key longer than the width is kept whole and pushes its arrow
        // to the right.
        const QString padded = key->leftJustified(tap ? kTapKeyWidth : kKeyWidth, u' ');
        brand.entries.push_back({padded + QStringLiteral("-> ") + value, !brand.logo.isEmpty()});
    }
}

QByteArray brandLogo(const CatalogTreeOptions& options, const QString& section) {
    if (!options.logo)
        return {};
    // The brand is looked up in upper case, and a picture of another format or size counts as
    // none.
    QByteArray png = options.logo(section.toUpper());
    return isCatalogLogo(png) ? png : QByteArray();
}

}  // namespace

QString CatalogModelNames(CatalogKind kind, int index) {
    // Kinds count from 1 and table rows from 0; a kind outside the enum is caught by the range
    // check.
    const int table = static_cast<int>(kind) - 1;
    if (table < 0 || table >= kModelTables || index < 0 || index >= kCatalogModelCount)
        return {};
    return QString::fromLatin1(kModelNames[table][index]);
}

QString CustomerSectionNames(int customerCode) {
    switch (customerCode) {
        case 0:
            return QStringLiteral("FILES ZUL");
        case 1:
            return QStringLiteral("PELLA VISTO");
        case 5:
            return QStringLiteral("QUARNEL");
        case 17:
            return QStringLiteral("TXV");
        default:
            // Codes without a name of their own use their number as the section, so 7 gives "7".
            return customerCode > 0 && customerCode < kCustomerCodes ? QString::number(customerCode)
                                                                     : QString();
    }
}

bool isCustomerSection(const QString& section) {
    return section == u"FILES ZUL" || section == u"PELLA VISTO" || section == u"TXV" ||
           section == u"QUARNEL";
}

bool isCatalogLogo(const QByteArray& png) {
    // Signature, then the IHDR chunk's length and name, then width and height big-endian.
    static constexpr char kSignature[] = "\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR";
    // sizeof counts the closing null, hence the 1 taken off: 16 bytes remain, the width follows at
    // offset 16 and the height at 20, so at least 24 bytes are needed.
    constexpr qsizetype kSignatureSize = sizeof(kSignature) - 1;
    constexpr qsizetype kSizeEnd = kSignatureSize + 8;
    if (png.size() < kSizeEnd || !png.startsWith(QByteArrayView(kSignature, kSignatureSize)))
        return false;
    const auto* size = reinterpret_cast<const uchar*>(png.constData()) + kSignatureSize;
    return qFromBigEndian<quint32>(size) == kCatalogLogoSize &&
           qFromBigEndian<quint32>(size + 4) == kCatalogLogoSize;
}

// The second comparison makes captions equal only when their text is identical, so "abc" and "ABC"
// always come out in the same order.
bool catalogCaptionLess(const QString& left, const QString& right) {
    const int folded = left.compare(right, Qt::CaseInsensitive);
    if (folded != 0)
        return folded < 0;
    return left.compare(right, Qt::CaseSensitive) < 0;
}

std::unique_ptr<TMemIniData> decryptCatalog(QIODevice& file) {
    QBuffer plain;
    plain.open(QIODevice::ReadWrite);
    if (DecryptStream(&file, &plain) != kCryptOk)
        return nullptr;
    return std::make_unique<TMemIniData>(plain);
}

std::unique_ptr<TMemIniData> readCatalogFile(const QString& path) {
    QBuffer plain;
    plain.open(QIODevice::ReadWrite);
    if (DecryptBoundedFile(path, kMaxCatalogFileSize, &plain) != kCryptOk)
        return nullptr;
    return std::make_unique<TMemIniData>(plain);
}

CatalogTree buildCatalogTree(const TMemIniData& ini, const CatalogTreeOptions& options) {
    CatalogTree tree;
    QStringList sections;
    ini.ReadSections(sections);
    for (const QString& section : sections) {
        if (isCustomerSection(section))
            continue;
        CatalogBrandNode brand;
        // Only the caption is replaced; the logo and the entries are still looked up by the
        // section's own name, while the sort goes by the new caption.
        brand.caption =
            options.kind == CatalogKind::Tap && section == kZul312 ? options.text28 : section;
        // Must be set before addEntries, which reads it to decide whether each entry shows a logo.
        brand.logo = brandLogo(options, section);
        addEntries(ini, options, section, brand, tree.notices);
        // A brand left without entries by the filter is not shown, though notices would be kept in
        // any case.
        if (brand.entries.empty())
            continue;
        std::stable_sort(brand.entries.begin(), brand.entries.end(),
                         [](const CatalogEntryNode& left, const CatalogEntryNode& right) {
                             return catalogCaptionLess(left.caption, right.caption);
                         });
        tree.brands.push_back(std::move(brand));
    }
    std::stable_sort(tree.brands.begin(), tree.brands.end(),
                     [](const CatalogBrandNode& left, const CatalogBrandNode& right) {
                         return catalogCaptionLess(left.caption, right.caption);
                     });
    return tree;
}
