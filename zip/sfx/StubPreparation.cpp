// The worker's side of a self-extractor's stub: choosing and preparing it for a write, and taking
// its settings back when an archive that carries one is opened.
#include "zip/component/EZipArchiver.h"
#include "zip/component/TCustomZipArchiver.h"
#include "zip/component/WAux.h"
#include "zip/sfx/PeIcon.h"
#include "zip/sfx/SfxStub.h"
#include "zip/sfx/StubSettings.h"

namespace zip {

namespace {

// PrepareStub returns this negated for a failure that carries no message id of its own.
constexpr int kIdUnknownError = 10125;

}  // namespace

SfxSettings TZAWAux::StubSettings() const {
    SfxSettings settings;
    settings.caption = sfxCaption_;
    settings.commandLine = sfxCommandLine_;
    settings.defaultDir = sfxDefaultDir_;
    settings.message = sfxMessage_;
    settings.regFailPath = sfxRegFailPath_;
    settings.messageStyle = sfxMessageStyle_;
    settings.options = sfxOptions_;
    settings.overwrite = sfxOverWriteMode_;
    return settings;
}

// Throws when no stub qualifies or the icon cannot be replaced. preparedStub_ is emptied first and
// filled last, so a throw leaves it empty instead of holding the stub of an earlier call.
bool TZAWAux::LoadStub() {
    preparedStub_.clear();
    const ChosenStub chosen = ChooseStub(sfxPath_);
    // Traced ahead of the check for an empty program, so that a failed search still tells what was
    // found.
    for (const QString& line : chosen.trace)
        TraceMessage(line);
    if (chosen.program.isEmpty())
        throw EZipArchiver::formatted(kZipIdStubNotFound, {chosen.resourceName});
    QByteArray program = chosen.program;
    if (!sfxIcon_.isEmpty()) {
        // A negative result is a message id negated; it is turned positive again to raise that
        // message.
        if (const int replaced = ReplaceStubIcon(program, sfxIcon_); replaced < 0)
            throw EZipArchiver::fromId(-replaced, true);
    }
    preparedStub_ = program;
    return !preparedStub_.isEmpty();
}

// Gives 0 with program and settings header joined in preparedStub_, or a negated message id.
// Exceptions from either step end here: they are reported and the half-built stub is dropped.
int TZAWAux::PrepareStub() {
    try {
        if (!LoadStub())
            return -kIdUnknownError;
        preparedStub_ += SettingsHeader(
            StubSettings(),
            [this](const QByteArray& plain, quint32& crc) { return DeflateBlock(plain, crc); });
        return 0;
    } catch (const EZipArchiver& e) {
        preparedStub_.clear();
        ReportException(e);
        return -e.id();
    } catch (const std::exception& e) {
        preparedStub_.clear();
        ReportException(e);
        return -kIdUnknownError;
    }
}

// Gives 0 both when settings were taken over and when `stub` is no program of a stub's size; a
// failure is negative.
int TZAWAux::ReadStubSettings(const QByteArray& stub) {
    SfxSettings settings;
    const int found =
        ReadSettingsHeader(stub, settings, [this](const QByteArray& packed, qsizetype plainSize) {
            return UndeflateBlock(packed, plainSize);
        });
    if (found <= 0)
        return found;
    QByteArray icon;
    if (const int iconFound = StubIcon(stub, icon); iconFound < 0)
        return iconFound;
    // Reached only after header and icon were both read, so a damaged stub changes none of these
    // properties. The style travels as a prefix: "Go?" with style 65 is set as "1|Go?".
    if (TCustomZipArchiver* zip = component()) {
        zip->SetSFXIcon(icon);
        zip->SetSFXCaption(settings.caption);
        zip->SetSFXDefaultDir(settings.defaultDir);
        zip->SetSFXCommandLine(settings.commandLine);
        zip->SetSFXRegFailPath(settings.regFailPath);
        zip->SetSFXOptions(settings.options);
        zip->SetSFXOverWriteMode(settings.overwrite);
        zip->SetSFXMessage(PrefixedMessage(settings.message, settings.messageStyle));
    }
    return 0;
}

// With nothing returned, SettingsHeader keeps the string block plain.
std::optional<QByteArray> TZAWAux::DeflateBlock(const QByteArray&, quint32&) {
    return std::nullopt;
}

std::optional<QByteArray> TZAWAux::UndeflateBlock(const QByteArray&, qsizetype) {
    return std::nullopt;
}

}  // namespace zip
