/*
 * Checks how an edition number is chosen from the program's name, an "AUTORUN.INF" in the program
 * folder and a stored identifier. The store and the library are replaced by doubles that record
 * saves and calls, so a test sees what was stored, what was passed and how often. An identifier on
 * the file's last line replaces the stored one; whichever applies is masked and given to the
 * library, whose answer is the edition. With no usable identifier the library isn't called and the
 * program's name alone decides between 1 and 0.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <optional>
#include <string>
#include <vector>

#include "device/modules/personalisation/Personalisation.h"
#include "device/modules/personalisation/TarnvelProgram.h"

namespace {

using personalisation::MaskedIdentifier;

// Two quote characters, not an empty string. At a length of 2 it can't pass for an identifier of
// 36.
const QString kDefaultPersData = QStringLiteral("\"\"");
const QString kStored = QStringLiteral("0C1D2E3F-4A5B-4C6D-8E7F-901A2B3C4D5E");
const QString kInstalled = QStringLiteral("F1E2D3C4-B5A6-4978-8695-A4B3C2D1E0F9");
const QString kUnknown = QStringLiteral("00000000-1111-4222-8333-444444444444");

class FakePersDataStore final : public PersDataStore {
public:
    explicit FakePersDataStore(QString value) : value_(std::move(value)) {}
    QString persData() const override { return value_; }
    void storePersData(const QString& value) override {
        value_ = value;
        // Counted even when the value is the same, so that a needless save of an equal identifier
        // shows up.
        ++saves_;
    }
    int saves() const { return saves_; }

private:
    QString value_;
    int saves_ = 0;
};

// Stands in for _GetPersFromGuid: keeps the 37 bytes of every call and answers by the
// identifier they unmask to.
class LibraryDouble {
public:
    GetPersFromGuidFunction function() {
        // The returned function holds a pointer to this double, which therefore has to outlive
        // every call made through it.
        return [this](const char* masked, const char* reserved) {
            EXPECT_NE(reserved, nullptr);
            EXPECT_STREQ(reserved, "");
            MaskedIdentifier bytes{};
            // All 37 bytes are read, so the caller has to pass a full buffer and not just a string
            // that ends early.
            std::copy_n(masked, bytes.size(), bytes.begin());
            calls_.push_back(bytes);
            // The mask is applied by exclusive or, so masking the 36 bytes a second time gives the
            // plain identifier back.
            const MaskedIdentifier plain =
                personalisation::maskIdentifier(std::string_view(bytes.data(), 36));
            const QString identifier = QString::fromLatin1(plain.data(), 36);
            // Each known identifier has its own answer, 2 or 3, which tells the tests which of the
            // two was passed; 0 stands for an unknown one.
            return identifier == kStored ? 2 : identifier == kInstalled ? 3 : 0;
        };
    }
    const std::vector<MaskedIdentifier>& calls() const { return calls_; }

private:
    std::vector<MaskedIdentifier> calls_;
};

MaskedIdentifier maskedOf(const QString& identifier) {
    const std::string bytes = identifier.toStdString();
    return personalisation::maskIdentifier(bytes);
}

// Each instance has its own temporary directory, which Qt removes with the object, so no case sees
// the file of another.
class ProgramFolder {
public:
    QString path() const { return dir_.path(); }
    void writeAutorun(const QString& name, const QByteArray& content) const {
        QFile file(QDir(dir_.path()).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(content), content.size());
    }

private:
    QTemporaryDir dir_;
};

// The last line decides. From 40 characters the last 36 are taken, "xyz-" plus the identifier
// giving the identifier; 36 are taken whole; 35 are ignored and the stored value stands. An
// unknown identifier gives 0 even for the tarnvel program, because the library's answer outranks
// the name.
TEST(Personalisation, ProgramNameAutorunAndStoredIdentifierDecideTheEdition) {
    const QByteArray installed = kInstalled.toLatin1();
    struct Case {
        const char* name;
        const char* program;
        // Null: no "AUTORUN.INF" in the program folder.
        const char* autorunName;
        QByteArray autorun;
        QString stored;
        QString persData;
        // Expected number of saves: 1 where the file brings a new identifier, 0 where it brings
        // none or the one already stored.
        int saves;
        int edition;
        // The plain identifier the library must receive; empty where it must not be called at all.
        std::optional<QString> passed;
    } cases[] = {
        {"missing, default",
         "/opt/velmor/velmor",
         nullptr,
         {},
         kDefaultPersData,
         kDefaultPersData,
         0,
         0,
         {}},
        {"missing, default, tarnvel",
         "/opt/velmor/tarnvel",
         nullptr,
         {},
         kDefaultPersData,
         kDefaultPersData,
         0,
         1,
         {}},
        {"missing, stored", "/opt/velmor/velmor", nullptr, {}, kStored, kStored, 0, 2, kStored},
        {"missing, stored, TARNVEL.EXE",
         "C:/Velmor/TARNVEL.EXE",
         nullptr,
         {},
         kStored,
         kStored,
         0,
         2,
         kStored},
        {"40 characters", "/opt/velmor/velmor", "AUTORUN.INF", "[autorun]\nxyz-" + installed,
         kDefaultPersData, kInstalled, 1, 3, kInstalled},
        {"40 characters, tarnvel", "/opt/velmor/tarnvel", "AUTORUN.INF",
         "[autorun]\nABCD" + installed + "\n", kStored, kInstalled, 1, 3, kInstalled},
        {"36 characters", "/opt/velmor/velmor", "autorun.inf", "[autorun]\n" + installed + "\n",
         kStored, kInstalled, 1, 3, kInstalled},
        {"36 unknown characters", "/opt/velmor/tarnvel", "AUTORUN.INF",
         "[autorun]\n" + kUnknown.toLatin1(), kDefaultPersData, kUnknown, 1, 0, kUnknown},
        {"35 characters",
         "/opt/velmor/velmor",
         "AUTORUN.INF",
         "[autorun]\n" + installed.mid(1) + "\n",
         kDefaultPersData,
         kDefaultPersData,
         0,
         0,
         {}},
        {"35 characters, tarnvel",
         "/opt/velmor/tarnvel",
         "AUTORUN.INF",
         "[autorun]\n" + installed.mid(1),
         kDefaultPersData,
         kDefaultPersData,
         0,
         1,
         {}},
        {"35 characters, stored", "/opt/velmor/velmor", "AUTORUN.INF",
         "[autorun]\n" + installed.mid(1), kStored, kStored, 0, 2, kStored},
        {"an identifier above a short last line",
         "/opt/velmor/velmor",
         "AUTORUN.INF",
         "[autorun]\n" + installed + "\nend\n",
         kDefaultPersData,
         kDefaultPersData,
         0,
         0,
         {}},
        {"CR LF", "/opt/velmor/velmor", "Autorun.Inf", "[autorun]\r\n" + installed + "\r\n",
         kDefaultPersData, kInstalled, 1, 3, kInstalled},
        {"CR LF, no final line break, tarnvel", "/opt/velmor/tarnvel", "AUTORUN.INF",
         "[autorun]\r\n" + installed, kStored, kInstalled, 1, 3, kInstalled},
        {"equal to the stored value", "/opt/velmor/velmor", "AUTORUN.INF",
         "[autorun]\r\n" + installed + "\r\n", kInstalled, kInstalled, 0, 3, kInstalled},
        {"equal to the stored value, tarnvel", "/opt/velmor/tarnvel", "AUTORUN.INF",
         "[autorun]\n" + kStored.toLatin1(), kStored, kStored, 0, 2, kStored},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProgramFolder folder;
        // The names differ in case between the rows, so the file has to be found whatever its
        // case, also where file names are case-sensitive.
        if (c.autorunName)
            folder.writeAutorun(QString::fromLatin1(c.autorunName), c.autorun);
        FakePersDataStore store(c.stored);
        LibraryDouble library;

        const int edition = personalisationId(QString::fromLatin1(c.program), folder.path(), store,
                                              library.function());

        EXPECT_EQ(edition, c.edition);
        EXPECT_EQ(store.persData(), c.persData);
        EXPECT_EQ(store.saves(), c.saves);
        if (c.passed) {
            ASSERT_EQ(library.calls().size(), 1u);
            EXPECT_EQ(library.calls()[0], maskedOf(*c.passed));
            // The terminator stays an unmasked zero behind the 36 masked bytes.
            EXPECT_EQ(library.calls()[0][36], '\0');
        } else {
            EXPECT_TRUE(library.calls().empty());
        }
    }
}

// Only an identifier of exactly 36 characters reaches the library: a shorter one would be read
// past its end and a longer one would overrun the buffer.
TEST(Personalisation, AStoredValueOfAnyOtherLengthNeverReachesTheLibrary) {
    // Lengths of 2, 35 and 40. A stored value of 40 characters isn't cut down to its last 36, as a
    // line of the file is.
    const QString values[] = {kDefaultPersData, kStored.left(35), kStored + QStringLiteral("ABCD")};
    for (const QString& value : values) {
        SCOPED_TRACE(value.toStdString());
        ProgramFolder folder;
        FakePersDataStore store(value);
        LibraryDouble library;

        // The 1 comes from the program's name, which shows that the edition was decided without
        // the library.
        EXPECT_EQ(personalisationId(QStringLiteral("/opt/velmor/tarnvel"), folder.path(), store,
                                    library.function()),
                  1);
        EXPECT_TRUE(library.calls().empty());
        EXPECT_EQ(store.persData(), value);
        EXPECT_EQ(store.saves(), 0);
    }
}

TEST(Personalisation, TheLengthIsCountedInTheBytesTheLibraryIsGiven) {
    // "€" is one byte of Windows-1252; a character outside it still takes one ("?").
    const QString euro = QStringLiteral("€") + kStored.mid(1);
    // The character takes two UTF-16 units, so the string counts 2 + 35 = 37, yet it becomes one
    // "?" and the result has the 36 bytes an identifier needs.
    const QString outside = QString::fromUtf16(u"\U0001F600") + kStored.mid(1);
    ASSERT_EQ(outside.size(), 37);

    const auto firstByte = [](const QString& persData) -> int {
        const auto masked = maskedPersData(persData);
        // No byte can equal -1, so a refused value can't be mistaken for a first byte.
        if (!masked)
            return -1;
        return static_cast<unsigned char>((*masked)[0]) ^ personalisation::kIdentifierMask[0];
    };
    EXPECT_EQ(firstByte(euro), 0x80);
    EXPECT_EQ(firstByte(outside), '?');
    EXPECT_FALSE(maskedPersData(QString()));
}

TEST(Personalisation, TheTarnvelProgramIsNamedSoInAnyCaseWithOrWithoutExe) {
    // The whole file name has to match, apart from case and a final ".exe". A folder of that name,
    // a longer name or a further extension doesn't count.
    const std::pair<const char*, bool> cases[] = {
        {"/opt/velmor/tarnvel", true},
        {"C:/Program Files/Velmor/TARNVEL.EXE", true},
        {"Tarnvel.Exe", true},
        {"/usr/bin/tarnvel.exe.bak", false},
        {"/opt/tarnvel/velmor", false},
        {"/opt/velmor/tarnvel2", false},
        {"/opt/velmor/my-tarnvel", false},
        {"", false},
    };
    for (const auto& [path, tarnvel] : cases)
        EXPECT_EQ(isTarnvelProgram(QString::fromLatin1(path)), tarnvel) << path;
}

}  // namespace
