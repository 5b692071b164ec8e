#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>
#include <vector>

class QIODevice;
class TMemIniData;

// The four firmware catalogues, numbered as the pages and the identified modules name them.
enum class CatalogKind : int {
    Obd = 1,
    Tap = 2,
    Pressure = 3,
    Gauge = 4,
};

// The module models each catalogue knows, indexed by the model index that a filter combo or an
// identified module gives. The "#DEV" rows are placeholders for models still to come.
inline constexpr int kCatalogModelCount = 10;
// Empty outside the table.
QString CatalogModelNames(CatalogKind kind, int index);

// The section holding a customer's names for the firmware parts, by customer code 0 to 17;
// empty outside that range.
QString CustomerSectionNames(int customerCode);
// Sections that hold customer names, never brands.
bool isCustomerSection(const QString& section);

// What a catalogue tree is built from besides the file.
struct CatalogTreeOptions {
    CatalogKind kind = CatalogKind::Tap;
    // -1 lists every entry.
    int modelIndex = -1;
    int customerCode = 0;
    int edition = 0;
    // The placeholder value that marks an entry without firmware, and the caption of the
    // "Zul312N" brand on the TAP catalogue.
    QString text27;
    QString text28;
    // The PNG picture named by a brand in upper case; empty when there is none.
    std::function<QByteArray(const QString&)> logo;
};

struct CatalogEntryNode {
    QString caption;
    // Entries show their brand's logo, if it has one, except those without firmware.
    bool showsLogo = false;
};

struct CatalogBrandNode {
    QString caption;
    // A PNG of exactly the logo size, or empty.
    QByteArray logo;
    std::vector<CatalogEntryNode> entries;
};

struct CatalogTree {
    // Sorted as the tree shows them.
    std::vector<CatalogBrandNode> brands;
    // One notice per entry without firmware, in the order the file is walked.
    QStringList notices;
};

inline constexpr int kCatalogLogoSize = 50;
// Whether `png` is a PNG picture of kCatalogLogoSize square, judged from its header.
bool isCatalogLogo(const QByteArray& png);

// The ini text of an encrypted catalogue read from `file`'s current position; null when it does
// not decrypt.
std::unique_ptr<TMemIniData> decryptCatalog(QIODevice& file);
// A catalogue lists a few thousand vehicles in a few hundred KB at most.
inline constexpr qint64 kMaxCatalogFileSize = qint64(16) << 20;
// The catalogue in the file `path`; null when it is not a regular file of at most
// kMaxCatalogFileSize bytes (refused before it is read) or does not decrypt.
std::unique_ptr<TMemIniData> readCatalogFile(const QString& path);

// The filtered, translated and sorted tree of a catalogue's brands and entries.
CatalogTree buildCatalogTree(const TMemIniData& ini, const CatalogTreeOptions& options);

// Captions compared as the tree sorts them: without regard to letter case, ties broken by the
// exact text, so that the order is the same in every locale.
bool catalogCaptionLess(const QString& left, const QString& right);
