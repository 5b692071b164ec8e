/*
 * Checks that the demo data is complete: what a demo catalogue names must exist as a packed image,
 * a staged obd file or a configuration, and the demo brands must have logos. The fixture mounts
 * the two resource packs, decrypts a catalogue into ini data and hands its entries to a visitor.
 * The tests take an entry through parseCatalogValue and the resource choice, open the image this
 * leads to, and compare the device type in its decrypted header with the type that was asked for.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QResource>
#include <set>

#include "app/catalogue/CatalogueRoads.h"
#include "device/files/catalogue/CatalogFile.h"
#include "device/files/catalogue/CatalogValue.h"
#include "device/files/encrypted/DataBlock.h"
#include "device/files/encrypted/EncryptedFile.h"
#include "device/files/ini/MemIniData.h"
#include "device/link/protocol/FirmwareImage.h"
#include "device/modules/personalisation/PersonalisationLibrary.h"
#include "runtime/personalisation/DemoBrands.h"
#include "tests/app/DemoDataFolder.h"

namespace {

// The device type of an encrypted image, or -1 when it does not read.
int imageType(const QByteArray& file) {
    // plain and the string_view made from it are views, so block has to stay alive until the
    // header is read.
    DataBlock block;
    if (!DecryptBuffer(file, block))
        return -1;
    const QByteArrayView plain = block.plain();
    const firmware::ImageHeader header =
        firmware::readHeader(std::string_view(plain.data(), std::size_t(plain.size())));
    // The fields are read once ok() holds. A header that does not read gives -1, which equals no
    // type the tests expect.
    return header.ok() ? int(header.fields[firmware::kDeviceType]) : -1;
}

// The demo data folder as the build lays it out, with its packs mounted.
class DemoCatalogues : public ::testing::Test {
protected:
    void SetUp() override {
        // Each pack is mounted under its own name, so an image is found at a path such as
        // :/Resources/256/20000. Without the mounts packedType() would find nothing and give -1.
        for (const char* pack : {"Resources", "Vivera"})
            ASSERT_TRUE(QResource::registerResource(
                demo.filePath(QString::fromLatin1(pack) + QStringLiteral(".rcc")),
                QStringLiteral("/") + QString::fromLatin1(pack)));
    }
    void TearDown() override {
        // Registered resources belong to the whole process, not to the fixture. They are released
        // with the same file and root that registered them.
        for (const char* pack : {"Resources", "Vivera"})
            QResource::unregisterResource(
                demo.filePath(QString::fromLatin1(pack) + QStringLiteral(".rcc")),
                QStringLiteral("/") + QString::fromLatin1(pack));
    }

    std::unique_ptr<TMemIniData> catalogue(const char* name) {
        QFile file(demo.filePath(QString::fromLatin1(name)));
        // EXPECT rather than ASSERT, because ASSERT needs a function that returns void. The
        // callers assert on the pointer instead.
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
        return decryptCatalog(file);
    }
    int packedType(const char* pack, int number) {
        QFile image(QStringLiteral(":/%1/256/%2").arg(QString::fromLatin1(pack)).arg(number));
        // A missing image and one that does not read both come out as -1.
        return image.open(QIODevice::ReadOnly) ? imageType(image.readAll()) : -1;
    }
    // Each entry's raw value by section and key.
    template <class Visit>
    void forEachEntry(const TMemIniData& ini, Visit visit) {
        QStringList sections;
        ini.ReadSections(sections);
        for (const QString& section : sections) {
            // Customer sections are skipped, so the visitor is given no entries from them.
            if (isCustomerSection(section))
                continue;
            QStringList keys;
            ini.ReadSection(section, keys);
            for (const QString& key : keys)
                visit(key, ini.ReadString(section, key, QString()));
        }
    }

    DemoDataFolder demo;
};

TEST_F(DemoCatalogues, EveryTapImageIsPackedForTheModulesItNames) {
    const auto ini = catalogue("HeaderTAP.clf");
    ASSERT_TRUE(ini);
    std::set<QString> models;
    forEachEntry(*ini, [&](const QString& key, const QString& raw) {
        const CatalogValue value = parseCatalogValue(raw, CatalogValueRoad::Plain);
        models.insert(value.firmware);
        // Seven characters drop the suffix, so Zul315N-3H and Zul315N fall into one group. Numbers
        // such as 741300005 end up at type 60 with the rest. Zul312N gets an empty set, and
        // nothing is looked up for it.
        const QStringView model = QStringView(value.firmware).left(7);
        const std::set<int> types = model == u"Zul307N"   ? std::set<int>{40, 70}
                                    : model == u"Zul308N" ? std::set<int>{21, 47, 76}
                                    : model == u"Zul312N" ? std::set<int>{}
                                                          : std::set<int>{60};
        for (const int type : types)
            for (const int subType : {0, 1, 2, 5}) {
                const int resource =
                    app::tapCatalogueResource(value, key, type, subType).value_or(-1);
                // 0 and an empty optional both fail here, since each of these pairs must lead to
                // an image. The ASSERT leaves just this call of the visitor, and the entries after
                // it are still checked.
                ASSERT_GT(resource, 0) << key.toStdString();
                EXPECT_EQ(packedType("Resources", resource), type)
                    << key.toStdString() << " " << resource;
            }
    });
    // The visitor proves something only for models that occur in the catalogue, so their presence
    // is checked on its own.
    for (const char* model : {"Zul307N-01", "Zul308N-01", "Zul312N", "Zul313N", "Zul315N",
                              "Zul315N-3H", "741300005", "741300004"})
        EXPECT_TRUE(models.count(QString::fromLatin1(model))) << model;
}

TEST_F(DemoCatalogues, EmulatorImagesArePackedAndObdFilesStaged) {
    const struct {
        const char* file;
        const char* firmware;
        int resource;
        int type;
    } images[] = {
        {"HeaderGal.clf", "741300009", 20010, 99},
        {"HeaderEMU.clf", "741367000", 20008, 89},
        {"HeaderEMU.clf", "741300007", 20009, 89},
    };
    for (const auto& image : images) {
        const auto ini = catalogue(image.file);
        ASSERT_TRUE(ini) << image.file;
        int named = 0;
        forEachEntry(*ini, [&](const QString&, const QString& raw) {
            // Compared by prefix, so an entry with a tail behind the firmware counts as well.
            named += raw.startsWith(QLatin1String(image.firmware)) ? 1 : 0;
        });
        EXPECT_GT(named, 0) << image.firmware;
        EXPECT_EQ(packedType("Resources", image.resource), image.type) << image.resource;
    }

    const auto obd = catalogue("Header.clf");
    ASSERT_TRUE(obd);
    forEachEntry(*obd, [&](const QString& key, const QString& raw) {
        const CatalogValue value = parseCatalogValue(raw, CatalogValueRoad::Obd);
        EXPECT_EQ(packedType("Vivera", app::obdCatalogueResource(value, 81).value_or(-1)), 81)
            << key.toStdString();
        // value.cut is the key into FILES ZUL. An entry without a code there needs no staged files
        // and is done after the check of its packed image.
        const QString code = obd->ReadString(QStringLiteral("FILES ZUL"), value.cut, QString());
        if (code.isEmpty())
            return;
        // The three question marks stand for a version of three characters, as in Tipo281_012.obd,
        // and two versions are expected for each code.
        const QStringList files =
            QDir(demo.filePath(QStringLiteral("File")))
                .entryList({QStringLiteral("Tipo") + code + QStringLiteral("_???.obd")});
        ASSERT_EQ(files.size(), 2) << key.toStdString();
        for (const QString& name : files) {
            QFile file(demo.filePath(QStringLiteral("File/") + name));
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            // The staged files hold images of type 13, whereas the packed image of the same entry
            // was checked for type 81.
            EXPECT_EQ(imageType(file.readAll()), 13) << name.toStdString();
        }
    });
}

TEST_F(DemoCatalogues, ReferencesNameStagedConfigurationsAndEveryBrandHasItsLogo) {
    QString error;
    const auto library =
        PersonalisationLibrary::load(QString::fromLatin1(PersonalisationLibrary::kDllName), error);
    ASSERT_TRUE(library) << error.toStdString();
    // The library is asked for a logo by the brand's name in upper case.
    for (const std::string_view brand : personalisation::kDemoBrands)
        EXPECT_TRUE(isCatalogLogo(
            library->bitmap(QString::fromLatin1(brand.data(), qsizetype(brand.size())).toUpper())))
            << brand;
    for (const char* name : {"Header.clf", "HeaderTAP.clf", "HeaderEMU.clf", "HeaderGal.clf"}) {
        const auto ini = catalogue(name);
        ASSERT_TRUE(ini) << name;
        forEachEntry(*ini, [&](const QString& key, const QString& raw) {
            const QString reference = parseCatalogValue(raw, CatalogValueRoad::Plain).reference;
            // An entry may do without a reference, but one that is given must name a file in the
            // configuration archive.
            if (reference.isEmpty())
                return;
            EXPECT_TRUE(
                QFile::exists(QStringLiteral(VELMOR_CONFIGURATION_ARCHIVE_DIR "/") + reference))
                << name << " " << key.toStdString();
        });
    }
}

}  // namespace
