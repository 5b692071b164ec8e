/*
 * Turns a module's identity into what the window shows: the status line, the page steps and the
 * state of the controls tied to its family. The request goes first to the OBD table; a type found
 * there is handled entirely by the OBD path, and the rest go through a switch on the type, with
 * types 60 and 89 in helpers of their own. The lines are put together from the same version and
 * sub-type pieces. Nothing here touches a widget or the module: the result is a plain value, and
 * an optional left empty means that the control keeps its state.
 */
#include "app/main/IdentityLine.h"

#include <array>

namespace app {
namespace {

// The edition number that selects the first name of each pair; other values take the second.
constexpr int kQeltEdition = 1;

// The model's variant names of a type-34 module; entries 0 and 6 name the same variant.
constexpr std::array<const char*, 8> kSubTypeNames{"Standard", "Lambda", "Twin",     "Sequential",
                                                   "Turbo",    "Hybrid", "Standard", "Compact"};

// The OBD emulators' revision letters: no X and no Y.
constexpr char kRevisionLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWZ";
// Without the string's closing zero, so 24 letters: the last valid index is 23, the Z.
constexpr int kRevisionLetterCount = sizeof(kRevisionLetters) - 1;

// One OBD type with its names and the two numbers that differ between types of the same name.
struct ObdModel {
    int type;
    const char* qeltName;
    const char* name;
    // Added to the firmware version to find the revision letter. Types 11 and 27 share a name, but
    // version 1 is E on type 11 (1 + 3) and B on type 27 (1 + 0).
    int letterOffset;
    // Handed out as the view's deviceVariant, and only when the catalogue is open.
    int variant;
};

// Each type stands here once, so the order of the rows does not affect the search. A type added
// here leaves the switch in deviceIdentityView, because the table is asked first.
constexpr std::array<ObdModel, 10> kObdModels{{
    {11, "LQE54", "Zul283", 3, 2},
    {12, "LQE53", "Zul282", 2, 1},
    {13, "LQE52", "Zul281", 0, 0},
    {27, "LQE54", "Zul283", 0, 2},
    {81, "LQE54", "Zul283", 0, 2},
    {28, "LQE53", "Zul282", 0, 1},
    {82, "LQE53", "Zul282", 0, 1},
    {29, "LQE52", "Zul281", 0, 0},
    {83, "LQE52", "Zul281", 0, 0},
    {84, "Zul285", "Zul285", 0, 3},
}};

const ObdModel* obdModel(int type) {
    for (const ObdModel& model : kObdModels) {
        if (model.type == type) {
            return &model;
        }
    }
    // Null also serves as the answer to "is this an OBD type", so callers must test it before
    // reading the row.
    return nullptr;
}

// The pieces every line is made of.
struct LinePieces {
    QString ver;
    // Carries its own separator, so it is joined straight onto ver.
    QString rev;
    // Empty in bootloader mode, so it can be appended without a test.
    QString part;
    // The sub-type padded to two digits: 3 gives "03", 12 gives "12".
    QString nn;
};

// Firmware 4, sub-version 7 and sub-type 3 give "4", ".7", "   P: 3" and "03". In bootloader mode
// the same identity gives "Bootloader", " (7)", nothing and "03".
LinePieces linePieces(const DeviceIdentity& id) {
    LinePieces pieces;
    const QString sub = QString::number(id.DeviceSubType);
    pieces.ver =
        id.BootloaderMode ? QStringLiteral("Bootloader") : QString::number(id.FirmwareVersion);
    const QString subVersion = QString::number(id.FirmwareSubVersion);
    pieces.rev = id.BootloaderMode ? QStringLiteral(" (") + subVersion + QLatin1Char(')')
                                   : QLatin1Char('.') + subVersion;
    if (!id.BootloaderMode) {
        pieces.part = QStringLiteral("   P: ") + sub;
    }
    pieces.nn = (id.DeviceSubType < 10 ? QStringLiteral("0") : QString()) + sub;
    return pieces;
}

// Both names are read as Latin-1, so table and literal names must stay within that set.
QString byEdition(int edition, const char* qelt, const char* other) {
    return QString::fromLatin1(edition == kQeltEdition ? qelt : other);
}

// A module in bootloader mode counts as having no sub-type, whatever number it carries, so its
// line gets no suffix.
bool hasNoSubType(const DeviceIdentity& id) {
    return id.DeviceSubType == 0 || id.BootloaderMode;
}

// Types 40, 70 (first names) and 21, 47, 76 (second names): the name alone keeps the blanks
// that align its "V:" with the suffixed form.
QString tapLine(const DeviceIdentity& id, int edition, const char* qelt, const char* other,
                const char* otherBlanks) {
    // The sub-version is left out of these lines. Sub-type 3 with firmware 12 in the QELT edition
    // gives "QELT300-03   V: 12" for type 40; sub-type 0 gives "QELT300   V: 12".
    const LinePieces pieces = linePieces(id);
    if (hasNoSubType(id)) {
        return edition == kQeltEdition
                   ? QString::fromLatin1(qelt) + QStringLiteral("   V: ") + pieces.ver
                   : QString::fromLatin1(other) + QString::fromLatin1(otherBlanks) +
                         QStringLiteral("V: ") + pieces.ver;
    }
    return byEdition(edition, qelt, other) + QLatin1Char('-') + pieces.nn +
           QStringLiteral("   V: ") + pieces.ver;
}

// Fills the view for type 60. The sub-type picks the line and whether the catalogue opens; the bar
// button that follows depends on the model flag alone.
void showType60(const IdentityRequest& request, IdentityView& view) {
    const DeviceIdentity& id = request.identity;
    const LinePieces pieces = linePieces(id);
    // The relay controls are set either way for this type: on for sub-types 0 and 1, off for the
    // rest. Other types leave them as they are.
    const bool sub01 = id.DeviceSubType == 0 || id.DeviceSubType == 1;
    view.enableTimingCommands = true;
    view.relayControlsEnabled = sub01;
    bool tapPage = false;
    switch (id.DeviceSubType) {
        case 5:
            // SubTypeBit6 takes precedence over the edition: with it set, both editions show the
            // same name.
            view.line =
                (id.SubTypeBit6 ? QStringLiteral("Ulvar - 741300004   V: ")
                                : byEdition(request.edition,
                                            "QELT600-3H   V: ", "Mubrel - Zul315N-3H   V: ")) +
                pieces.ver + pieces.rev;
            tapPage = request.catalogue;
            break;
        case 2:
            view.line = (id.SubTypeBit6 ? QStringLiteral("Ulvar - 741300004   V: ")
                                        : byEdition(request.edition,
                                                    "QELT600   V: ", "Mubrel - Zul315N   V: ")) +
                        pieces.ver + pieces.rev;
            tapPage = request.catalogue;
            break;
        // Sub-types 6 and 7 leave tapPage false, so they open no catalogue even when the request
        // asks for it.
        case 6:
            view.line = QStringLiteral("TAP_CAN - HALL   V: ") + pieces.ver + pieces.rev;
            break;
        case 7:
            view.line = QStringLiteral("TAP_CAN - IND   V: ") + pieces.ver + pieces.rev;
            break;
        default:
            // The "P:" piece belongs to the second branch only; with SubTypeBit6 set the line ends
            // after the sub-version.
            view.line =
                id.SubTypeBit6
                    ? QStringLiteral("Sarnik - 741300005   V: ") + pieces.ver + pieces.rev
                    : byEdition(request.edition, "QELT500   V: ", "Tessic - Zul313N   V: ") +
                          pieces.ver + pieces.rev + pieces.part;
            // Here bootloader mode opens the catalogue by itself; sub-types 2 and 5 need the
            // catalogue flag.
            tapPage = request.catalogue || id.BootloaderMode;
            break;
    }
    // Pushed before the bar button, because the steps are applied in order.
    if (tapPage) {
        view.pages.push_back({PageStep::Kind::CatalogueTap});
    }
    if (request.model) {
        view.centralPoll = true;
        view.pages.push_back({PageStep::Kind::BarButton, 10});
    } else {
        // centralPoll stays empty on this path, so the poll is left as it was rather than switched
        // off.
        view.pages.push_back({PageStep::Kind::BarButton, 2});
    }
}

// Fills the view for type 89. Sub-type 11 is finished first and returns, so the level emulator
// controls stay hidden for it; the other sub-types show them.
void showType89(const IdentityRequest& request, IdentityView& view) {
    const DeviceIdentity& id = request.identity;
    const LinePieces pieces = linePieces(id);
    const QString versions = QStringLiteral("   V: ") + pieces.ver + pieces.rev;
    if (id.DeviceSubType == 11) {
        view.line = QStringLiteral("Level EMU (PSA-RSA)") + versions;
        // Set even when the module is offline: false switches the poll off, while an empty value
        // would leave it running.
        view.centralPoll = id.DeviceOnline;
        view.pages.push_back({PageStep::Kind::MenuInfo});
        return;
    }
    view.levelEmulatorControlsShown = true;
    switch (id.DeviceSubType) {
        case 1:
        case 2:
            // Sub-type 1 enables the gas supply and sub-type 2 disables it; the remaining
            // sub-types leave it untouched.
            view.gasSupplyEnabled = id.DeviceSubType != 2;
            view.line = (id.DeviceSubType == 2 ? QStringLiteral("741300007")
                                               : QStringLiteral("741367000")) +
                        versions;
            // With both flags set the catalogue step comes first and the bar button second.
            if (request.catalogue) {
                view.pages.push_back({PageStep::Kind::CataloguePressure});
            }
            view.centralPoll = id.DeviceOnline;
            if (request.model) {
                view.pages.push_back({PageStep::Kind::BarButton, 11});
            }
            break;
        case 10:
            view.line = QStringLiteral("741368000-Gal") + versions;
            view.centralPoll = id.DeviceOnline;
            view.pages.push_back({PageStep::Kind::BarButton, 12});
            break;
        default:
            view.line = QStringLiteral("Unknow") + versions;
            break;
    }
}

}  // namespace

// The codes have gaps, so they are mapped to item positions one by one: 17 gives 3, while 2 gives
// -1. The positions must follow the order of the combo's items.
int customerComboIndex(int customerCode) {
    switch (customerCode) {
        case 0:
            return 0;
        case 1:
            return 1;
        case 5:
            return 2;
        case 17:
            return 3;
        case 254:
            return 4;
        case 255:
            return 5;
        default:
            return -1;
    }
}

std::optional<QString> subTypeLine(const DeviceIdentity& identity, int edition, int subType) {
    // The check must come before kSubTypeNames is indexed, since the number may be a setting read
    // from the module.
    if (subType < 0 || subType >= static_cast<int>(kSubTypeNames.size())) {
        return std::nullopt;
    }
    QString line = byEdition(edition, "QELT200", "Quillo - Zul312N");
    // Sub-types 0 and 6 share a name and take no suffix. The range ends at 7, so "-0" and one
    // digit make two digits: sub-type 3 with firmware 12 gives "QELT200-03 (Sequential)   V: 12".
    if (subType != 0 && subType != 6) {
        line += QStringLiteral("-0") + QString::number(subType);
    }
    return line + QStringLiteral(" (") + QString::fromLatin1(kSubTypeNames[subType]) +
           QStringLiteral(")   V: ") + linePieces(identity).ver;
}

IdentityView emuObdIdentityView(const DeviceIdentity& identity, int edition, bool catalogue) {
    IdentityView view;
    view.degreeLabelsVisible = !identity.FamilyHighVariant;
    const ObdModel* model = obdModel(identity.DeviceType);
    if (model == nullptr) {
        // For a type outside the table only the degree labels are decided; the empty line leaves
        // the status panel alone and no page opens.
        return view;
    }
    const QString name = byEdition(edition, model->qeltName, model->name);
    if (identity.BootloaderMode) {
        // In bootloader mode the sub-type selects the tag instead of a suffix, and the version
        // numbers are not shown.
        const char* tag = "BOOTLOADER";
        if (identity.DeviceSubType == 3) {
            tag = "UPDATER F870";
        } else if (identity.DeviceSubType == 5) {
            tag = "UPDATER F873A";
        } else if (identity.DeviceSubType == 21) {
            tag = "UPDATER F1823";
        }
        view.line = name + QStringLiteral("   V: ") + QString::fromLatin1(tag);
    } else {
        // Only the low seven bits count as the version, so v lies between 0 and 127 and the letter
        // index cannot be negative.
        const int v = identity.FirmwareVersion & 0x7F;
        const QString s = identity.DeviceSubType < 1
                              ? QString()
                              : QStringLiteral("-0") + QString::number(identity.DeviceSubType);
        const int letterIndex = v + model->letterOffset;
        // Versions beyond the letters show a question mark instead of reading past the array: type
        // 11 reaches Z at version 20 (20 + 3 = 23) and "?" from 21.
        const QChar letter = letterIndex < kRevisionLetterCount
                                 ? QLatin1Char(kRevisionLetters[letterIndex])
                                 : QLatin1Char('?');
        // mid(3) drops the first three characters of the name. Type 11 with version 1 and sub-type
        // 2 gives "LQE54   V: 54-02E (1)" in the QELT edition and "Zul283   V: 283-02E (1)" in the
        // other.
        view.line = name + QStringLiteral("   V: ") + name.mid(3) + s + letter +
                    QStringLiteral(" (") + QString::number(v) + QLatin1Char(')');
    }
    if (catalogue) {
        view.deviceVariant = model->variant;
        view.pages.push_back({PageStep::Kind::CatalogueObd});
    }
    return view;
}

IdentityView deviceIdentityView(const IdentityRequest& request) {
    const DeviceIdentity& id = request.identity;
    // A module in bootloader mode opens the TAP catalogue even when none was asked for. The OBD
    // branch below passes the plain catalogue flag instead.
    const bool tapCatalogue = request.catalogue || id.BootloaderMode;
    if (obdModel(id.DeviceType) != nullptr) {
        return emuObdIdentityView(id, request.edition, request.catalogue);
    }
    IdentityView view;
    view.degreeLabelsVisible = !id.FamilyHighVariant;
    const LinePieces pieces = linePieces(id);
    switch (id.DeviceType) {
        case 40:
        case 70:
            view.line = tapLine(id, request.edition, "QELT300", "Drevo - Zul307N", "    ");
            if (tapCatalogue) {
                view.pages.push_back({PageStep::Kind::CatalogueTap});
            } else {
                // Without a catalogue and without a model this family opens no page, unlike the
                // next one, which falls back to button 2.
                view.referenceGridFollowsMap = true;
                if (request.model) {
                    view.pages.push_back({PageStep::Kind::BarButton, 8});
                }
            }
            break;
        case 21:
        case 47:
        case 76:
            view.line = tapLine(id, request.edition, "QELT400", "Lutrin - Zul308N", "   ");
            if (tapCatalogue) {
                view.pages.push_back({PageStep::Kind::CatalogueTap});
            } else {
                view.pages.push_back({PageStep::Kind::BarButton, request.model ? 8 : 2});
            }
            break;
        case 34: {
            view.cylinderControlsVisible = true;
            view.reloadCylinders = true;
            QString line = byEdition(request.edition, "QELT200", "Quillo - Zul312N");
            // This first line uses the sub-type of the identity and stands when the module is
            // offline or its setting is out of range.
            if (id.DeviceSubType != 0 && id.DeviceSubType != 6) {
                line += QStringLiteral("-0") + QString::number(id.DeviceSubType);
            }
            view.line = line + QStringLiteral("   V: ") + pieces.ver;
            if (id.DeviceOnline) {
                // Handed on as read, even outside 0 to 7; only the line depends on the range. An
                // identity with sub-type 2 and a setting of 4 shows "-04 (Turbo)".
                view.deviceSubType = request.subTypeSetting;
                if (auto refreshed = subTypeLine(id, request.edition, request.subTypeSetting)) {
                    view.line = std::move(refreshed);
                }
            }
            if (tapCatalogue) {
                view.pages.push_back({PageStep::Kind::CatalogueTap});
            } else {
                view.pages.push_back({PageStep::Kind::BarButton, request.model ? 9 : 2});
            }
            break;
        }
        case 60:
            showType60(request, view);
            break;
        case 89:
            showType89(request, view);
            break;
        case 95:
            view.line = QStringLiteral("Level Emulator   V: ") + pieces.ver + pieces.rev;
            view.pages.push_back({PageStep::Kind::InfoPage});
            break;
        case 99:
            view.line = QStringLiteral("Level Emulator   V: ") + pieces.ver + pieces.rev;
            if (request.catalogue) {
                view.pages.push_back({PageStep::Kind::CatalogueLevel});
            }
            view.centralPoll = id.DeviceOnline;
            if (request.model) {
                view.pages.push_back({PageStep::Kind::BarButton, 4});
            }
            break;
        default:
            // An unknown type still gets a line, so the panel does not keep the previous module's;
            // no page step is added.
            view.line = QStringLiteral("Unknown");
            break;
    }
    return view;
}

}  // namespace app
