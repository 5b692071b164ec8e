#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <array>
#include <optional>
#include <vector>

#include "device/link/ZulConnection.h"
#include "device/values/TZulNumber.h"
#include "device/values/TZulPacketData.h"
#include "device/values/arrays/TZulMatrix.h"
#include "device/values/arrays/TZulVector.h"
#include "platform/system/WindowMessages.h"
#include "runtime/protozul/parameters/DictionaryProfile.h"
#include "tests/support/DataModulesUnderTest.h"
#include "tests/support/LiveValueWindowRecorder.h"
#include "tests/support/SimulatedProtocolLibrary.h"

namespace {

const QString kRegistryKey = QStringLiteral("software\\Zul\\Velmor");

protozul::Profile type60() {
    protozul::Identity identity;
    identity.type = 60;
    identity.subType = 1;
    return protozul::dictionaryProfile(identity);
}

// Both modules with the simulated module as their protocol library; its link stays closed.
class DataModuleValues : public testing::Test, protected DataModulesUnderTest {
protected:
    void SetUp() override {
        create();
        library.attachTo(serial->ZulConnection());
    }
    // The library outlives the connection.
    void TearDown() override {
        level.reset();
        serial.reset();
    }

    // The module's transfers of parameters since creation.
    int parameterTransfers() {
        int count = 0;
        for (const protozul::Call& call : library.log().calls()) {
            if (call.operation != protozul::Operation::ReadPacket &&
                call.operation >= protozul::Operation::ReadSingle &&
                call.operation <= protozul::Operation::WriteByAddress)
                ++count;
        }
        return count;
    }

    // The serial module's poll decoding `bytes` at the packet's start.
    void decodeSerialPacket(std::initializer_list<std::pair<int, std::uint8_t>> bytes) {
        for (const auto& [offset, byte] : bytes)
            serial->Packet.PacketBuffer[std::size_t(offset)] = byte;
        serial->Packet.decode(serial->PacketList());
    }

    testing_support::SimulatedProtocolLibrary library{type60()};
};

TEST_F(DataModuleValues, ShowTheirDefaultsConvertedWithTheirCoefficientsWhileTheLinkIsClosed) {
    std::array<double, 8> rifGiri{};
    EXPECT_TRUE(serial->ValueAs<TZulVector>(u"RifGiri")->GetData(rifGiri));
    EXPECT_EQ(rifGiri, (std::array<double, 8>{500, 1000, 1500, 2000, 3000, 4000, 5000, 6000}));

    std::array<double, 2> enable{};
    EXPECT_TRUE(serial->ValueAs<TZulMatrix>(u"GiriAbilitaAnticipo")->GetData(enable));
    EXPECT_EQ(enable, (std::array<double, 2>{600, 6000}));

    // The default 100 lies beyond the limits and is clamped to the largest raw value.
    auto* blindTime = serial->ValueAs<TZulNumber>(u"OutputBlindTimeWindowInduttivo");
    EXPECT_DOUBLE_EQ(blindTime->GetDouble(), 25.5);
    EXPECT_EQ(blindTime->Raw(), 255);

    EXPECT_TRUE(serial->ZulConnection().libLoaded());
    EXPECT_EQ(parameterTransfers(), 0);
    EXPECT_TRUE(dialogs.shown().empty());
}

TEST_F(DataModuleValues, ConvertAsTheirRowsSay) {
    decodeSerialPacket({{0, 0xE8}, {1, 0x03}});
    auto* rpm = serial->ValueAs<TZulPacketData>(u"GiriAttuali");
    EXPECT_EQ(rpm->Raw(), 1000);
    EXPECT_DOUBLE_EQ(rpm->GetDouble(), 4667);

    auto* variator = serial->ValueAs<TZulNumber>(u"TIPO_VARIATORE");
    EXPECT_EQ(variator->ConvertToUser(6), 6);
    EXPECT_EQ(variator->ConvertToUser(0), 6);
    int current = 0;
    EXPECT_EQ(variator->ConvertToEcu(6, current), 0);

    const auto customerEntries = {serial->Value(u"ClienteMicrochip"), serial->Value(u"Cliente313N"),
                                  serial->Value(u"ClienteEmuPress"),
                                  level->Value(u"ClienteEmuGalleggiante")};
    for (TZulSerialData* customer : customerEntries) {
        SCOPED_TRACE(customer->objectName().toStdString());
        EXPECT_EQ(customer->ConvertToUser(17), 3);
        EXPECT_EQ(customer->ConvertToUser(254), 4);
    }

    // rpm = 1000000 × RisoluzioneGiri / (6 × raw) with the module's resolution once it is read.
    auto* resolution = serial->ValueAs<TZulNumber>(u"RisoluzioneGiri");
    int raw = 14;
    resolution->InitData(raw);
    EXPECT_DOUBLE_EQ(rpm->GetDouble(), 2333);
}

TEST_F(DataModuleValues, LiveValueHandlersWriteTheLiveValueWindow) {
    testing_support::LiveValueWindowRecorder window;
    serial->setLiveValueWindow(&window);
    std::vector<int> statusBytes;
    serial->StatusByteCallback = [&](int value) { statusBytes.push_back(value); };

    // 1000 rpm raw as 28000000 / 6000 ~ 4667; TPS 3 V; trimmer 2 V; switches 0x21.
    decodeSerialPacket({{0, 0xE8}, {1, 0x03}, {4, 153}, {5, 102}, {6, 0x21}});

    EXPECT_EQ(window.gaugeGiri, 4667);
    EXPECT_EQ(window.gaugeGiriOld, 4667);
    EXPECT_EQ(window.labelGiri, QStringLiteral("4667"));
    EXPECT_EQ(window.progressBarTPS, 60);
    EXPECT_EQ(window.gaugeTrimmer, 255 - 102);
    EXPECT_EQ(window.labelTrimmer, QStringLiteral("2 V"));
    // StatoSwitch, Sfasamento1, Sfasamento2 and AnticipoFase1 each pass the switch status on.
    EXPECT_EQ(statusBytes, std::vector<int>(4, 0x21));
}

TEST_F(DataModuleValues, AnEngineBelowFiveHundredRpmShowsAsStopped) {
    testing_support::LiveValueWindowRecorder window;
    serial->setLiveValueWindow(&window);
    const struct {
        int raw;
        int shown;
    } cases[] = {{9352, 0}, {9333, 500}, {0xFFFF, 0}};
    for (const auto& [raw, shown] : cases) {
        decodeSerialPacket({{0, std::uint8_t(raw)}, {1, std::uint8_t(raw >> 8)}});
        EXPECT_EQ(window.gaugeGiri, shown) << raw;
        EXPECT_EQ(window.labelGiri, QString::number(shown)) << raw;
    }
}

TEST_F(DataModuleValues, ADecodeWithoutLiveWindowOrCallbacksChangesOnlyTheValues) {
    decodeSerialPacket({{0, 0xE8}, {1, 0x03}, {6, 0x21}});
    EXPECT_EQ(serial->ValueAs<TZulPacketData>(u"StatoSwitch")->Raw(), 0x21);
}

TEST_F(DataModuleValues, TheLevelEmulatorsStatusReachesItsCallback) {
    std::vector<int> statuses;
    level->EmulatorStatusCallback = [&](int value) { statuses.push_back(value); };
    level->Packet.PacketBuffer[6] = 0xC1;
    level->Packet.decode(level->PacketList());
    EXPECT_EQ(statuses, std::vector<int>{0xC1});
}

TEST_F(DataModuleValues, TheFlagsTellEveryForm) {
    struct Form : QObject {
        Form() { platform::registerReceiverWindow(this); }
        ~Form() override { platform::unregisterReceiverWindow(this); }
        bool event(QEvent* e) override {
            if (e->type() != platform::WindowMessage::eventType(platform::WM_DEVICE_EVENT))
                return QObject::event(e);
            const auto* message = static_cast<platform::WindowMessage*>(e);
            codes.push_back({message->code(), message->value()});
            return true;
        }
        std::vector<std::pair<qint64, qint64>> codes;
    } main, live;

    decodeSerialPacket({{3, 0x06}});
    QCoreApplication::sendPostedEvents();

    const std::vector<std::pair<qint64, qint64>> flagsChanged{{12, 0}};
    EXPECT_EQ(main.codes, flagsChanged);
    EXPECT_EQ(live.codes, flagsChanged);
}

// A program named "tarnvel" starts as edition 1; an identifier on the last line of
// "AUTORUN.INF" is stored when it is new; a stored identifier of 36 characters asks the
// library. Any other stored value never reaches it.
TEST(DataModulePersonalisation, ProgramNameAutorunAndStoredIdentifierDecideTheEdition) {
    const QString stored = QStringLiteral("0C1D2E3F-4A5B-4C6D-8E7F-901A2B3C4D5E");
    const QByteArray installed = "F1E2D3C4-B5A6-4978-8695-A4B3C2D1E0F9";
    const QString none = QStringLiteral("\"\"");
    struct Case {
        const char* name;
        const char* program;
        std::optional<QByteArray> autorun;
        QString storedBefore;
        QString storedAfter;
        bool written;
        int edition;
        std::optional<QString> passed;
    };
    const Case cases[] = {
        {"missing", "velmor", std::nullopt, none, none, false, 0, std::nullopt},
        {"missing, tarnvel", "tarnvel", std::nullopt, none, none, false, 1, std::nullopt},
        {"missing, stored, TARNVEL.EXE", "TARNVEL.EXE", std::nullopt, stored, stored, false, 7,
         stored},
        {"40 characters", "velmor", "[autorun]\nABCD" + installed, none, installed, true, 7,
         installed},
        {"36 characters, CR LF, tarnvel", "tarnvel", "[autorun]\r\n" + installed + "\r\n", stored,
         installed, true, 7, installed},
        {"35 characters", "velmor", "[autorun]\n" + installed.mid(1), stored, stored, false, 7,
         stored},
        {"35 characters, tarnvel", "tarnvel", "[autorun]\n" + installed.mid(1), none, none, false,
         1, std::nullopt},
        {"equal to the stored value", "velmor", "[autorun]\n" + installed + "\n", installed,
         installed, false, 7, installed},
        {"stored 2 characters, tarnvel", "tarnvel", std::nullopt, QStringLiteral("ab"),
         QStringLiteral("ab"), false, 1, std::nullopt},
        {"stored 35 characters, tarnvel", "tarnvel", std::nullopt, stored.mid(1), stored.mid(1),
         false, 1, std::nullopt},
        {"stored 40 characters, tarnvel", "tarnvel", std::nullopt, stored + QStringLiteral("WXYZ"),
         stored + QStringLiteral("WXYZ"), false, 1, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DataModulesUnderTest modules;
        modules.settings.setText(kRegistryKey, QStringLiteral("PersData"), c.storedBefore);
        if (c.autorun) {
            QFile file(QDir(modules.programFolder()).filePath(QStringLiteral("AUTORUN.INF")));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(*c.autorun);
        }
        const int commitsBefore = modules.settings.commits();

        modules.create(QString::fromLatin1(c.program));

        EXPECT_EQ(modules.serial->PersonalisationId(), c.edition);
        EXPECT_EQ(modules.settings.value(kRegistryKey, QStringLiteral("PersData"))->text,
                  c.storedAfter);
        EXPECT_EQ(modules.settings.commits() > commitsBefore, c.written);
        if (c.passed) {
            ASSERT_EQ(modules.personalisationCalls.size(), 1u);
            const std::string bytes = c.passed->toStdString();
            EXPECT_EQ(modules.personalisationCalls[0], personalisation::maskIdentifier(bytes));
            EXPECT_EQ(modules.personalisationCalls[0][36], '\0');
        } else {
            EXPECT_TRUE(modules.personalisationCalls.empty());
        }
    }
}

}  // namespace
