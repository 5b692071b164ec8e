/*
 * Checks the state of the serial and level-emulator data modules right after creation, before a
 * library is loaded or a poll is started. The dictionary tables are the reference: component
 * lists, values and packet fields are compared with their rows, and literal counts guard the
 * tables themselves. Both modules work over the serial module's connection but keep their own
 * values, status packets and refresh timers. The tests call create() themselves, so they can put
 * observers in place first.
 */
#include <gtest/gtest.h>
#include <QCoreApplication>

#include <array>
#include <string_view>
#include <vector>

#include "device/files/settings/TZulRegistryData.h"
#include "device/link/ZulConnection.h"
#include "device/modules/dictionary/Dictionary.h"
#include "device/values/TZulNumber.h"
#include "device/values/TZulPacketData.h"
#include "device/values/arrays/TZulMatrix.h"
#include "device/values/arrays/TZulVector.h"
#include "device/values/conversion/Transformations.h"
#include "platform/system/WindowMessages.h"
#include "tests/support/DataModulesUnderTest.h"

namespace {

using dictionary::Entry;
using dictionary::ValueKind;

// The length is passed along, so the name need not end with a zero byte.
QString nameOf(const Entry& entry) {
    return QString::fromUtf8(entry.name.data(), qsizetype(entry.name.size()));
}

// A form of the program: every device event posted to it, as (code, value).
class FormRecorder : public QObject {
public:
    // Registration lasts exactly as long as the object, so events are not posted to a form that
    // has been destroyed.
    FormRecorder() { platform::registerReceiverWindow(this); }
    ~FormRecorder() override { platform::unregisterReceiverWindow(this); }

    bool event(QEvent* e) override {
        // The event type is checked before the cast below, since other Qt events also arrive here
        // and are not WindowMessage objects.
        if (e->type() != platform::WindowMessage::eventType(platform::WM_DEVICE_EVENT))
            return QObject::event(e);
        const auto* message = static_cast<platform::WindowMessage*>(e);
        events.emplace_back(message->code(), message->value());
        return true;
    }
    // Delivers what was posted so far.
    const std::vector<std::pair<qint64, qint64>>& delivered() {
        // Posted events wait in Qt's queue, and no event loop runs in the test, so they are pushed
        // through here before the list is read.
        QCoreApplication::sendPostedEvents(this);
        return events;
    }

    std::vector<std::pair<qint64, qint64>> events;
};

class DataModuleCreation : public testing::Test, protected DataModulesUnderTest {};

TEST_F(DataModuleCreation, ReachesForNoLibraryNoModuleAndNoWindow) {
    // Must exist before create(), otherwise an event posted during creation would find no receiver
    // and go unnoticed.
    FormRecorder form;

    create();

    // Creation prepares the library path and turns automatic loading on, but the load itself has
    // to wait for a later use.
    EXPECT_FALSE(serial->ZulConnection().libLoaded());
    EXPECT_EQ(serial->ZulConnection().DllName(), dataFolder() + QStringLiteral("ProtoZul.dll"));
    EXPECT_TRUE(serial->ZulConnection().AutoLoadLibrary());
    EXPECT_TRUE(dialogs.shown().empty());
    EXPECT_TRUE(form.delivered().empty());
    EXPECT_TRUE(clock.sleeps().empty());
    EXPECT_TRUE(personalisationCalls.empty());
    EXPECT_EQ(serial->PersonalisationId(), 0);
    EXPECT_EQ(serial->LevelEmulator(), level.get());
    EXPECT_EQ(&serial->Translator(), &translator);
    EXPECT_EQ(serial->ZipArchiver1(), zipArchiver);
    EXPECT_EQ(serial->CustomerCode(), 0);
}

TEST_F(DataModuleCreation, ListsTheComponentsInFormOrder) {
    create();

    // The expected list is the connection, then the table rows in table order, then the remaining
    // components. The order counts, because the lists are compared element by element.
    QStringList serialNames{QStringLiteral("ZulConnection")};
    for (const Entry& entry : dictionary::kSerialModuleEntries)
        serialNames << nameOf(entry);
    serialNames << QStringLiteral("GiriAttuali_LinB") << QStringLiteral("Translator")
                << QStringLiteral("ZulRegistryData") << QStringLiteral("TimerRefresh")
                << QStringLiteral("ZipArchiver1") << QStringLiteral("RecordTimer")
                << QStringLiteral("SaveAcquisitionDialog") << QStringLiteral("ActionListDataModule")
                << QStringLiteral("ActionStartAcquisizione")
                << QStringLiteral("ActionStopAcquisizione") << QStringLiteral("ActionSaveXLM");
    QStringList levelNames;
    for (const Entry& entry : dictionary::kLevelEmulatorEntries)
        levelNames << nameOf(entry);
    levelNames << QStringLiteral("TimerRefreshData");

    // Collects the names in list order and also checks that a component's object carries the name
    // it is listed under. Entries without an object contribute just their name.
    const auto names = [](const ModuleComponents& components) {
        QStringList result;
        for (const ModuleComponents::Component& component : components) {
            result << component.name;
            if (component.object) {
                EXPECT_EQ(component.object->objectName(), component.name);
            }
        }
        return result;
    };
    // The name lists come from the same tables the modules are compared with, so a row lost from a
    // table would go unnoticed without these totals. For the serial module, 174 is the connection,
    // 162 rows and 11 further components; for the level module, 23 is 22 rows and its timer.
    EXPECT_EQ(serial->Components().count(), 174);
    EXPECT_EQ(names(serial->Components()), serialNames);
    EXPECT_EQ(level->Components().count(), 23);
    EXPECT_EQ(names(level->Components()), levelNames);

    // The lookup ignores case, so the lower-case spelling finds the same object.
    EXPECT_EQ(serial->Components().find(u"zulconnection"),
              static_cast<QObject*>(&serial->ZulConnection()));
    EXPECT_EQ(serial->Components().find(u"GiriAttuali_LinB"),
              static_cast<QObject*>(&serial->GiriAttuali_LinB()));
    EXPECT_EQ(serial->Components().find(u"ZulRegistryData"),
              static_cast<QObject*>(&serial->ZulRegistryData()));
    // Value() answers for values alone: the connection is a component but not a value, and the
    // second name is not among this module's values.
    EXPECT_EQ(serial->Value(u"ZulConnection"), nullptr);
    EXPECT_EQ(serial->Value(u"ClienteEmuGalleggiante"), nullptr);
}

TEST_F(DataModuleCreation, ValuesSharingANameAreEachTheirModules) {
    create();
    // These names occur in both modules, so a lookup that was not confined to its own module would
    // return the wrong object. The tags, 3 for serial and 5 for level, show whose value was found.
    for (const QString& name :
         {QStringLiteral("SottoVersioneSW"), QStringLiteral("RegistroFlag")}) {
        auto* ofSerial = serial->ValueAs<TZulNumber>(name);
        auto* ofLevel = level->ValueAs<TZulNumber>(name);
        ASSERT_TRUE(ofSerial && ofLevel) << name.toStdString();
        EXPECT_NE(ofSerial, ofLevel);
        EXPECT_EQ(ofSerial->Tag(), 3);
        EXPECT_EQ(ofLevel->Tag(), 5);
        // The level module has no link of its own here; its value uses the serial module's
        // connection.
        EXPECT_EQ(ofLevel->Connection(), &serial->ZulConnection());
    }
    EXPECT_EQ(serial->ValueAs<TZulNumber>(u"SottoVersioneSW")->SerialCode(), 6);
    EXPECT_EQ(level->ValueAs<TZulNumber>(u"SottoVersioneSW")->SerialCode(), 5);
}

// Each value carries its row's properties: a setter run in the wrong order (a mask before the
// width, a default before the counts) would have reset some of them.
TEST_F(DataModuleCreation, BuildsEveryValueAsItsRowSays) {
    create();
    // Compares the columns shared by the kinds first and those of the particular kind in the
    // switch. The ASSERT on a missing value leaves this lambda only, so the remaining rows are
    // still checked.
    const auto check = [&](const Entry& e, TZulSerialData* value) {
        SCOPED_TRACE(e.name);
        ASSERT_NE(value, nullptr);
        EXPECT_EQ(value->DataKind(), int(e.kind));
        EXPECT_FALSE(value->isLoading());
        EXPECT_EQ(value->Tag(), e.Tag);
        EXPECT_EQ(value->DataLength(), e.DataLength);
        EXPECT_EQ(value->DataMask(), e.DataMask);
        EXPECT_EQ(value->Signed(), e.Signed);
        EXPECT_EQ(int(value->Transformation()), int(e.conversion.type));
        // Only the presence of a table is compared, not its contents.
        EXPECT_EQ(value->HasTable(), !e.conversion.ConversionTable.empty());
        EXPECT_EQ(value->Precision(), e.Precision);
        EXPECT_EQ(value->ValueMin(), e.ValueMin);
        EXPECT_EQ(value->ValueMax(), e.ValueMax);
        EXPECT_EQ(value->DisableLimits(), e.DisableLimits);
        EXPECT_EQ(value->FileSection().toStdString(), e.FileSection);
        EXPECT_EQ(value->FileKeyName().toStdString(), e.FileKeyName);
        EXPECT_EQ(value->ReadOnly(), e.ReadOnly);
        EXPECT_EQ(value->StoreUserValue(), e.StoreUserValue);
        EXPECT_EQ(value->MeasureUnit().toStdString(), e.MeasureUnit);
        EXPECT_EQ(value->Connection(), e.connected ? &serial->ZulConnection() : nullptr);
        // This tells whether a handler is attached, not which one; a row with Handler::none must
        // leave the callback empty.
        EXPECT_EQ(bool(value->OnGetData), e.OnGetData != dictionary::Handler::none);
        EXPECT_EQ(bool(value->OnSetData), e.OnSetData != dictionary::Handler::none);
        // Coefficients, external sources and transformations are lined up from A to D, so that
        // index i means the same coefficient here and in the row.
        const std::array<double, 4> coeffs{value->CoeffA(), value->CoeffB(), value->CoeffC(),
                                           value->CoeffD()};
        const std::array<const TZulNumber*, 4> sources{value->ExtCoeffA(), value->ExtCoeffB(),
                                                       value->ExtCoeffC(), value->ExtCoeffD()};
        const std::array<const TBaseTransformation*, 4> transformations{
            value->TransformationA(), value->TransformationB(), value->TransformationC(),
            value->TransformationD()};
        for (std::size_t i = 0; i < coeffs.size(); ++i) {
            const dictionary::Coefficient& c = e.conversion.Coeffs[i];
            EXPECT_EQ(coeffs[i], c.value);
            const TZulNumber* source = sources[i];
            // A missing source counts as an empty name. A row that names none therefore requires a
            // null pointer, and a row that names one requires the object of that name.
            EXPECT_EQ(source ? source->objectName().toStdString() : std::string(), c.ExtCoeff);
            const TBaseTransformation* through = transformations[i];
            EXPECT_EQ(through ? through->objectName().toStdString() : std::string(),
                      c.CoeffTransformation);
        }
        switch (e.kind) {
            case ValueKind::TZulNumber: {
                auto* number = qobject_cast<TZulNumber*>(value);
                EXPECT_EQ(number->SerialCode(), e.SerialCode);
                EXPECT_EQ(number->ByAddress(), e.ByAddress);
                EXPECT_EQ(number->Address(), e.Address);
                EXPECT_EQ(number->RowIndex(), e.RowIndex);
                EXPECT_EQ(number->DefaultValue(), e.DefaultValue);
                break;
            }
            case ValueKind::TZulVector: {
                auto* vector = qobject_cast<TZulVector*>(value);
                EXPECT_EQ(vector->SerialCode(), e.SerialCode);
                EXPECT_EQ(vector->ArrayDimension(), e.ArrayDimension);
                // A vector's element type is fixed to vtSingle whatever the row says, while a
                // matrix takes its type from the row.
                EXPECT_EQ(vector->Type(), vtSingle);
                EXPECT_EQ(vector->ByAddress(), e.ByAddress);
                EXPECT_EQ(vector->Address(), e.Address);
                EXPECT_EQ(vector->SingleElementAccess(), e.SingleElementAccess);
                // The row may list fewer defaults than the vector has elements, and the rest must
                // be zero: with 4 elements and 2 defaults, elements 2 and 3 are expected to be
                // 0.0.
                for (int i = 0; i < e.ArrayDimension; ++i) {
                    const double expected =
                        std::size_t(i) < e.DefaultValues.size() ? e.DefaultValues[i] : 0.0;
                    EXPECT_EQ(vector->GetDefValue(i), expected) << i;
                }
                break;
            }
            case ValueKind::TZulMatrix: {
                auto* matrix = qobject_cast<TZulMatrix*>(value);
                EXPECT_EQ(matrix->SerialCode(), e.SerialCode);
                EXPECT_EQ(matrix->RowCount(), e.RowCount);
                EXPECT_EQ(matrix->ColCount(), e.ColCount);
                EXPECT_EQ(int(matrix->Type()), int(e.Type));
                EXPECT_EQ(matrix->ByAddress(), e.ByAddress);
                EXPECT_EQ(matrix->Address(), e.Address);
                EXPECT_EQ(matrix->SingleElementAccess(), e.SingleElementAccess);
                EXPECT_EQ(matrix->LoadVerticalVectorWithSingleCommand(),
                          e.LoadVerticalVectorWithSingleCommand);
                // Defaults are stored row by row. With 3 columns, i = 7 is row 2, column 1, since
                // 7 / 3 is 2 and 7 % 3 is 1. Positions past the end of the list must read as zero.
                for (int i = 0; i < e.RowCount * e.ColCount; ++i) {
                    const double expected =
                        std::size_t(i) < e.DefaultValues.size() ? e.DefaultValues[i] : 0.0;
                    EXPECT_EQ(matrix->GetDefValue(i / e.ColCount, i % e.ColCount), expected) << i;
                }
                break;
            }
            case ValueKind::TZulPacketData: {
                auto* field = qobject_cast<TZulPacketData*>(value);
                EXPECT_EQ(field->Offset(), e.Offset);
                EXPECT_EQ(field->TimeInterval(), e.TimeInterval);
                EXPECT_EQ(field->Active(), e.Active);
                break;
            }
        }
    };
    for (const Entry& e : dictionary::kSerialModuleEntries)
        check(e, serial->Value(nameOf(e)));
    for (const Entry& e : dictionary::kLevelEmulatorEntries)
        check(e, level->Value(nameOf(e)));

    // This transformation is not a row of the tables, so its coefficients are checked against
    // literals.
    const TLinearTransformation& linB = serial->GiriAttuali_LinB();
    EXPECT_TRUE(linB.Enabled());
    EXPECT_EQ(std::vector({linB.CoeffA, linB.CoeffB, linB.CoeffC, linB.CoeffD}),
              std::vector<double>({1000000, 0, 0, 1}));
}

TEST_F(DataModuleCreation, PollsStartPausedOnAnEmptyPacket) {
    create();

    QStringList expected;
    // The packet fields must appear in table order, so the expected list is filtered from the rows
    // without sorting.
    for (const Entry& e : dictionary::kSerialModuleEntries) {
        if (e.kind == ValueKind::TZulPacketData)
            expected << nameOf(e);
    }
    QStringList got;
    for (TZulPacketData* field : serial->PacketList())
        got << field->objectName();
    EXPECT_EQ(got.size(), 16);
    EXPECT_EQ(got, expected);
    got.clear();
    for (TZulPacketData* field : level->PacketList())
        got << field->objectName();
    EXPECT_EQ(
        got, (QStringList{"ContSecRele1", "ContSecRele2", "StatoRele1", "StatoRele2", "StatoEmu"}));

    // The length is already 60 although nothing has been received; the bytes stay zero until a
    // first packet is read.
    for (const StatusPacket* packet : {&serial->Packet, &level->Packet}) {
        EXPECT_EQ(packet->PacketLength, 60);
        EXPECT_EQ(packet->PacketBuffer, (std::array<std::uint8_t, 60>{}));
    }
    EXPECT_FALSE(serial->RefreshEnabled());
    EXPECT_FALSE(serialTimer->isActive());
    EXPECT_FALSE(level->RefreshEnabled());
    EXPECT_FALSE(levelTimer->isActive());
}

TEST_F(DataModuleCreation, EnableRefreshRunsAndPausesEachModulesOwnPoll) {
    create();

    // The result is true for enabling and for pausing alike, so it does not tell the new state;
    // RefreshEnabled() does.
    EXPECT_TRUE(serial->EnableRefresh(true));
    EXPECT_TRUE(serial->RefreshEnabled());
    EXPECT_EQ(serialTimer->pending(), std::chrono::milliseconds(100));
    // Starting one module's poll must leave the other's timer idle, as the two are switched
    // separately.
    EXPECT_FALSE(levelTimer->isActive());

    EXPECT_TRUE(level->EnableRefresh(true));
    EXPECT_TRUE(level->RefreshEnabled());
    EXPECT_EQ(levelTimer->pending(), std::chrono::milliseconds(100));

    EXPECT_TRUE(serial->EnableRefresh(false));
    EXPECT_FALSE(serial->RefreshEnabled());
    EXPECT_FALSE(serialTimer->isActive());
    // Pausing the serial poll leaves the level poll armed, although both modules use the same
    // connection.
    EXPECT_TRUE(levelTimer->isActive());
}

}  // namespace
