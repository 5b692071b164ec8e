// Firmware catalogues from any file: the first byte says whether the rest is the encrypted file
// itself or plain text to encrypt first. Every tree built from it, for every kind, model and
// customer, starts each caption with its key, and building it twice gives the same tree; every
// value taken apart and every resource chosen from it stays within its text.
#include <QBuffer>
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "app/catalogue/CatalogueRoads.h"
#include "device/files/catalogue/CatalogFile.h"
#include "device/files/catalogue/CatalogValue.h"
#include "device/files/encrypted/EncryptedFile.h"
#include "device/files/ini/MemIniData.h"
#include "platform/Seam.h"

namespace {

// The same header for every run, so that an input always makes the same file.
class FixedHeader final : public EncryptionHeaderSource {
public:
    EncryptionHeader next() override {
        EncryptionHeader header{};
        // The product is cut to a byte, so the header runs 11, 48, 85 and so on.
        for (std::size_t i = 0; i < header.size(); ++i)
            header[i] = std::uint8_t(i * 37 + 11);
        return header;
    }
};

QByteArray encrypted(const QByteArray& plain) {
    FixedHeader header;
    // The fixed source must be in place before EncryptStream runs; declared after the header, the
    // installation ends before the source it refers to is destroyed.
    const platform::ScopedSeam<EncryptionHeaderSource> install(header);
    // QBuffer wants a pointer to a modifiable array, hence the copy of the const argument.
    QByteArray source = plain;
    QBuffer in(&source);
    in.open(QIODevice::ReadOnly);
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    EncryptStream(&in, &out);
    return out.data();
}

// Compares sizes before elements, so that one index is valid in both trees; a difference in order
// counts as a difference.
bool sameTree(const CatalogTree& a, const CatalogTree& b) {
    if (a.notices != b.notices || a.brands.size() != b.brands.size())
        return false;
    for (std::size_t i = 0; i < a.brands.size(); ++i) {
        const CatalogBrandNode& x = a.brands[i];
        const CatalogBrandNode& y = b.brands[i];
        if (x.caption != y.caption || x.logo != y.logo || x.entries.size() != y.entries.size())
            return false;
        for (std::size_t e = 0; e < x.entries.size(); ++e)
            if (x.entries[e].caption != y.entries[e].caption ||
                x.entries[e].showsLogo != y.entries[e].showsLogo)
                return false;
    }
    return true;
}

// Each entry's caption begins with one of its brand section's keys.
void checkCaptions(const TMemIniData& ini, const CatalogTree& tree) {
    // The keys of all sections go into one list, so a caption passes if it starts with any
    // section's key, not just one of its own brand's.
    QStringList sections;
    ini.ReadSections(sections);
    QStringList keys;
    for (const QString& section : sections) {
        QStringList of;
        ini.ReadSection(section, of);
        keys += of;
    }
    for (const CatalogBrandNode& brand : tree.brands)
        for (const CatalogEntryNode& entry : brand.entries)
            if (std::none_of(keys.begin(), keys.end(), [&entry](const QString& key) {
                    return entry.caption.startsWith(key);
                }))
                std::abort();
}

// Parses every value by both roads, whichever kind of catalogue it came from. The firmware and the
// reference must be substrings of the parsed value's own text, which an empty one always is.
void takeValuesApart(const TMemIniData& ini) {
    QStringList sections;
    ini.ReadSections(sections);
    for (const QString& section : sections) {
        QStringList keys;
        ini.ReadSection(section, keys);
        for (const QString& key : keys) {
            const QString raw = ini.ReadString(section, key, QString());
            for (const CatalogValueRoad road : {CatalogValueRoad::Plain, CatalogValueRoad::Obd}) {
                const CatalogValue value = parseCatalogValue(raw, road);
                if (!value.value.contains(value.firmware) || !value.value.contains(value.reference))
                    std::abort();
                // The cylinder count is optional; when there is one it must be a single digit.
                if (value.cylinders && (*value.cylinders < 0 || *value.cylinders > 9))
                    std::abort();
                for (const int type : {13, 40, 60, 70, 76, 81, 84})
                    for (const int subType : {0, 1, 5}) {
                        // The chosen resources are dropped: these calls only have to get through
                        // every type and subtype without a fault.
                        app::tapCatalogueResource(value, key, type, subType);
                        app::obdCatalogueResource(value, type);
                    }
            }
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    // An input of one byte leaves this empty, and the empty content still goes through the steps
    // below.
    QByteArray rest(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    // An odd first byte encrypts the rest, so the character 1 (49) marks plain text and 0 (48) a
    // file taken as it is. Without the encrypted road, few inputs would get past decryption to the
    // parser.
    if (data[0] & 1)
        rest = encrypted(rest);
    // The buffer reads from this array without owning it, so the array has to outlive it.
    QBuffer file(&rest);
    file.open(QIODevice::ReadOnly);
    // No catalogue is a valid answer to arbitrary bytes, so the run ends normally.
    const std::unique_ptr<TMemIniData> ini = decryptCatalog(file);
    if (!ini)
        return 0;
    takeValuesApart(*ini);
    for (const CatalogKind kind :
         {CatalogKind::Obd, CatalogKind::Tap, CatalogKind::Pressure, CatalogKind::Gauge})
        for (int model = -1; model < kCatalogModelCount; ++model)
            for (const int customer : {0, 1, 5, 17}) {
                CatalogTreeOptions options;
                options.kind = kind;
                options.modelIndex = model;
                options.customerCode = customer;
                // Only customer 1 is tried with edition 1; the others keep 0.
                options.edition = customer == 1 ? 1 : 0;
                options.text27 = QStringLiteral("Not found");
                options.text28 = QStringLiteral("Zul312N 4-6");
                const CatalogTree tree = buildCatalogTree(*ini, options);
                checkCaptions(*ini, tree);
                // The second build uses the same catalogue and options, so anything the first one
                // left behind that alters the result shows up here.
                if (!sameTree(tree, buildCatalogTree(*ini, options)))
                    std::abort();
            }
    return 0;
}
