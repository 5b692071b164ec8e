/*
 * Checks the firmware packs the build produces by using them as the program does: open a pack by
 * its library name, fetch an image by number, decrypt it, read its header and program it into a
 * simulated module. The table kListed drives this, and the BuiltPacks fixture puts the packs into
 * a temporary data folder before each test. Programming needs a fixed order: a module gets its
 * programming type before ProgramFirmware, and one taking firmware enters programming mode first.
 * The last test does the same with a demo image decrypted from its own file.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <string_view>

#include "device/files/encrypted/DataBlock.h"
#include "device/files/encrypted/EncryptedFile.h"
#include "device/link/protocol/FirmwareImage.h"
#include "device/modules/dictionary/DeviceTypes.h"
#include "platform/files/ResourceLibrary.h"
#include "platform/files/RuntimeLibraryNames.h"
#include "runtime/protozul/SimulatedModule.h"
#include "runtime/protozul/parameters/DictionaryProfile.h"
#include "runtime/protozul/scenario/DefaultScenario.h"
#include "tests/support/TempDataFolder.h"

namespace {

using namespace firmware;

// Every number the program loads, with the pack it loads it from and what its header must name;
// of the catalogue families, n = 1. `module` is a type the image is for: a loader's is one of the
// types it serves.
struct Listed {
    int number;
    const char* library;
    // The type the image's header must carry. For a loader this is kLoaderDeviceType and not the
    // type of the module it goes into, which is why `module` is listed separately.
    int type;
    int subType;
    std::uint8_t module;
};

// A new image needs a row here to be covered, as the tests walk this table and not the packs'
// contents.
constexpr Listed kListed[] = {
    {19995, "Resources.dll", kLoaderDeviceType, 5, 95},
    {19997, "Resources.dll", kLoaderDeviceType, 5, 11},
    {19998, "Resources.dll", kLoaderDeviceType, 5, 40},
    {20000, "Resources.dll", 60, 1, 60},
    {20001, "Resources.dll", 60, 1, 60},
    {20002, "Resources.dll", 60, 2, 60},
    {20005, "Resources.dll", 60, 5, 60},
    {20008, "Resources.dll", 89, 1, 89},
    {20009, "Resources.dll", 89, 2, 89},
    {20010, "Resources.dll", 99, 0, 99},
    {21001, "Resources.dll", 40, 0, 40},
    {21301, "Resources.dll", 70, 0, 70},
    {21601, "Resources.dll", 21, 0, 21},
    {21901, "Resources.dll", 47, 0, 47},
    {22201, "Resources.dll", 76, 0, 76},
    {22701, "Vivera.dll", 83, 0, 83},
    {22801, "Vivera.dll", 82, 0, 82},
    {22901, "Vivera.dll", 81, 0, 81},
    {23001, "Vivera.dll", 84, 0, 84},
};

QByteArray builtFile(const QString& path) {
    QFile file(path);
    // Not fatal, since a fatal assertion cannot be used in a function that returns a value. A file
    // that did not open reads as empty bytes.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

// The view does not own the bytes, so the block must outlive it and any use of it.
std::string_view textOf(const DataBlock& block) {
    return {block.plain().data(), std::size_t(block.plain().size())};
}

// The built packs in a data folder of their own, opened by the program's library names.
class BuiltPacks : public testing::Test {
protected:
    void SetUp() override {
        // The folder receives .rcc files while the tests ask for .dll names, so the lookup from
        // one to the other is exercised as well.
        for (const char* pack : {"Resources.rcc", "Vivera.rcc"}) {
            const QString name = QString::fromLatin1(pack);
            data.writeFile(name, builtFile(QStringLiteral(VELMOR_RESOURCE_PACK_DIR "/") + name));
        }
    }

    // The decrypted image of a listed number.
    DataBlock image(const Listed& listed) {
        // Opened anew for each image, so one number's result does not depend on those fetched
        // before it.
        platform::ResourceLibrary library;
        EXPECT_TRUE(library.load(platform::runtimeFilePath(QString::fromLatin1(listed.library))))
            << library.errorString().toStdString();
        DataBlock block;
        const std::optional<QByteArray> bytes = library.resource(listed.number);
        EXPECT_TRUE(bytes) << library.errorString().toStdString();
        // The check above does not stop the function, so this guard keeps an absent resource from
        // being dereferenced. The block then goes back unfilled, and the caller has to notice.
        if (bytes) {
            EXPECT_TRUE(DecryptBuffer(*bytes, block));
        }
        return block;
    }

    // A fixture member, so the folder outlasts SetUp and is there when the test body opens the
    // packs; each test gets a new one.
    testing_support::TempDataFolder data;
};

TEST_F(BuiltPacks, EveryListedNumberDecryptsAndItsHeaderNamesItsTypeAndSubType) {
    for (const Listed& listed : kListed) {
        SCOPED_TRACE(listed.number);
        const DataBlock block = image(listed);
        // Stops before the header of a block that was never filled is read.
        ASSERT_FALSE(block.isNull());
        const ImageHeader header = readHeader(textOf(block));
        ASSERT_TRUE(header.ok());
        EXPECT_EQ(header.fields[kDeviceType], listed.type);
        EXPECT_EQ(header.fields[kSubType], listed.subType);
        EXPECT_EQ(header.fields[kCustomer], kAnyCustomer);
    }
}

TEST_F(BuiltPacks, ANumberTheyDoNotHoldIsMissing) {
    platform::ResourceLibrary library;
    ASSERT_TRUE(library.load(platform::runtimeFilePath(QStringLiteral("Vivera.dll"))));
    // 20000 is a valid number but belongs to Resources.dll; asking Vivera.dll for it must give no
    // value and not another pack's image.
    EXPECT_FALSE(library.resource(20000).has_value());
}

// How the program programs a module of a type, as its device-type table says.
void prepare(protozul::SimulatedModule& module, std::uint8_t type) {
    module.SetProgrammingType(dictionary::deviceType(type).ProgrammingType);
}

// Kept apart from prepare() because this value is an argument of ProgramFirmware and not a setting
// of the module.
int programmingParameter(std::uint8_t type) {
    return dictionary::deviceType(type).ProgrammingParameter;
}

// A simulated module of the image's type one version below it takes the image as a new user
// would program it: a loader in normal state, firmware in programming mode.
TEST_F(BuiltPacks, EachImageIsTakenByASimulatedModuleOfItsType) {
    for (const Listed& listed : kListed) {
        SCOPED_TRACE(listed.number);
        const DataBlock block = image(listed);
        const ImageHeader header = readHeader(textOf(block));
        ASSERT_TRUE(header.ok());
        // Decides three things below: the module's sub-type, whether it enters programming mode,
        // and the state it must end in.
        const bool loader = listed.type == kLoaderDeviceType;
        const std::uint8_t version = header.fields[kVersion];
        // The module starts one version lower, so an image of version 12 meets a module at 11. The
        // subtraction is done in int, hence the cast back to a byte. A loader's listed sub-type,
        // 5, describes the loader image itself, so the module gets 0 in that case.
        protozul::SimulatedModule module(
            protozul::dictionaryProfile({.customer = 1,
                                         .type = listed.module,
                                         .subType = std::uint8_t(loader ? 0 : listed.subType),
                                         .firmware = std::uint8_t(version - 1),
                                         .bootLoader = {}}));
        if (!loader)
            module.EnterProgrammingMode();
        prepare(module, listed.module);
        const QByteArray& whole = block.whole();
        // The header is read from plain(), but the module is given whole(). The span only refers
        // to the block's bytes, so the block must stay alive through ProgramFirmware.
        const std::span bytes(reinterpret_cast<const std::uint8_t*>(whole.data()),
                              std::size_t(whole.size()));
        ASSERT_EQ(module.ProgramFirmware(bytes, programmingParameter(listed.module), 0, 0),
                  protozul::programming::kAccepted);
        // A loader leaves the module waiting in its boot loader, while firmware brings it back to
        // the normal state.
        EXPECT_EQ(module.state(),
                  loader ? protozul::ModuleState::BootLoader : protozul::ModuleState::Normal);
        if (!loader) {
            // Shows that the module took over the image's version, up one from where it started.
            EXPECT_EQ(module.profile().identity.firmware, version);
        }
    }
}

TEST(DemoFirmware, TheFileFolderImageIsANewerFirmwareForTheDefaultModule) {
    DataBlock block;
    ASSERT_TRUE(DecryptFileToMemory(QStringLiteral(VELMOR_DEMO_FIRMWARE), block));
    const ImageHeader header = readHeader(textOf(block));
    ASSERT_TRUE(header.ok());
    const protozul::Profile profile = protozul::defaultProfile();
    EXPECT_EQ(header.fields[kDeviceType], profile.identity.type);
    EXPECT_EQ(header.fields[kSubType], profile.identity.subType);
    // Ties the demo image to the default scenario: the default module is type 60, sub-type 1,
    // firmware 12, so the image must be version 13. Raising the default's firmware means
    // rebuilding the demo image as well.
    EXPECT_EQ(header.fields[kVersion], profile.identity.firmware + 1);
    EXPECT_EQ(header.fields[kCustomer], kAnyCustomer);

    protozul::SimulatedModule module(profile);
    // The default module starts in normal state, so it is put into programming mode before it is
    // given firmware.
    module.EnterProgrammingMode();
    prepare(module, profile.identity.type);
    const QByteArray& whole = block.whole();
    const std::span bytes(reinterpret_cast<const std::uint8_t*>(whole.data()),
                          std::size_t(whole.size()));
    EXPECT_EQ(module.ProgramFirmware(bytes, programmingParameter(profile.identity.type), 0, 0),
              protozul::programming::kAccepted);
}

}  // namespace
