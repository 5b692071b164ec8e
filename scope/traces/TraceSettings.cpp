/*
 * Keeps the trace settings as ini data in memory, backed by an encrypted file. Loading decrypts
 * the file into block_, from which ini_ takes its values; saving goes the other way, ini_ first
 * bringing block_ up to date. Open has to run before the settings are read, because it fills in
 * missing sections and writes the names in the current language. Read then brings damaged style,
 * width and graph factor values back to usable ones, so callers need not check them.
 */
#include "scope/traces/TraceSettings.h"

#include <QBuffer>
#include <QFileInfo>
#include <algorithm>
#include <array>
#include <cmath>

#include "device/files/encrypted/EncryptedFile.h"
#include "device/files/encrypted/EncryptedFileWriter.h"
#include "device/modules/TextNumbers.h"
#include "device/modules/TextSource.h"
#include "platform/text/NumberText.h"
#include "scope/files/AcquisitionFormat.h"

namespace scope {

namespace {

namespace scopeTexts = ::texts::scopeWindow;

const QString kName = QStringLiteral("Name");
const QString kColor = QStringLiteral("Color");
const QString kStyle = QStringLiteral("Style");
const QString kWidth = QStringLiteral("Width");
const QString kVisible = QStringLiteral("Visible");
const QString kChecked = QStringLiteral("Checked");
const QString kGraphFactor = QStringLiteral("GraphFactor");
const QString kFileFactor = QStringLiteral("FileFactor");

// What a new section is filled with. The name is a text number, looked up when the section is
// written, so that it follows the language. Colours hold red in the lowest byte: 0x0000FF is red
// and 0x00FFFF yellow.
struct ChannelDefaults {
    qint32 nameText;
    platform::TColor colour;
    int style;
    int width;
    bool visible;
    float graphFactor;
    qint32 fileFactor;
};

// Indexed by channel - 1.
constexpr std::array<ChannelDefaults, kLastChannel> kDefaults{{
    {scopeTexts::kTraceEngineSpeed, 0x678FC7, 0, 2, true, 1000, 1},
    {scopeTexts::kTraceAdvance, 0xFF8080, 0, 3, true, 1, 1},
    {scopeTexts::kTraceThrottle, 0x00FFFF, 0, 3, true, 1, 100},
    {scopeTexts::kTraceTrimmer, 0x800080, 1, 2, false, 1, 100},
    {scopeTexts::kTracePhaseShift1, 0xFFFF00, 0, 2, true, 1, 1},
    {scopeTexts::kTracePhaseShift2, 0xFF8000, 0, 2, true, 1, 1},
    {scopeTexts::kTraceAdvanceFlag, 0xA36644, 0, 2, true, 1, 1},
    {scopeTexts::kTraceSynchronisationFlag, 0xFF00FF, 0, 2, true, 1, 1},
    {scopeTexts::kTracePhaseShift1Flag, 0x4E43C7, 0, 3, true, 1, 1},
    {scopeTexts::kTracePhaseShift2Flag, 0x808080, 0, 3, true, 1, 1},
    {scopeTexts::kTraceFlagBit7, 0x0000FF, 0, 3, true, 1, 1},
}};

// Guards the lookup in kDefaults, which has no entry for a channel outside this range.
bool validChannel(int channel) {
    return channel >= kFirstChannel && channel <= kLastChannel;
}

QString sectionOf(int channel) {
    return QString::fromLatin1(ChannelName(channel));
}

}  // namespace

// The table follows the order of the settings, not that of Qt's enum, where DotLine comes before
// DashDotLine. Casting the stored number would draw the wrong pen.
Qt::PenStyle PenStyleOf(int style) {
    static constexpr std::array<Qt::PenStyle, kTraceStyleCount> kPens{
        Qt::SolidLine, Qt::DashLine, Qt::DashDotLine, Qt::DashDotDotLine, Qt::DotLine};
    if (style < 0 || style >= kTraceStyleCount)
        return Qt::SolidLine;
    return kPens[std::size_t(style)];
}

// 0, -2 and infinity all give 1.0, while 0.5 stays 0.5. NaN fails the first comparison, so
// isfinite is there for infinity.
double EffectiveFactor(double factor) {
    return factor > 0 && std::isfinite(factor) ? factor : 1.0;
}

QString TraceSettings::PathIn(const QString& dataFolder) {
    return dataFolder + QLatin1String(kFileName);
}

// ini_ works on block_, and members are initialised in the order of their declaration, so block_
// must stay declared before ini_.
TraceSettings::TraceSettings(QString path) : path_(std::move(path)), ini_(block_) {}

TraceSettings::Opened TraceSettings::Open(TextSource& texts) {
    const bool existed = QFileInfo(path_).isFile();
    if (existed)
        LoadEncryptedIni();
    EnsureTraceDefaults(texts);
    const bool saved = SaveEncryptedIni().ok;
    // A file that was there counts as Ready even when it cannot be written now, for instance on a
    // read-only disk. NotCreated needs both: no file before and a failed save.
    return existed || saved ? Opened::Ready : Opened::NotCreated;
}

bool TraceSettings::LoadEncryptedIni() {
    // Cleared before decrypting, so that a failed load leaves no values of the earlier data
    // behind.
    ini_.Clear();
    // A file above the cap is a damaged one: it loads as empty and the defaults replace it.
    QByteArray plain;
    QBuffer target(&plain);
    target.open(QIODevice::WriteOnly);
    if (DecryptBoundedFile(path_, kMaxFileSize, &target) != kCryptOk)
        return false;
    // The block must be replaced before LoadValues, which takes the values from it.
    block_ = DataBlock::fromPlain(plain);
    ini_.LoadValues();
    return true;
}

void TraceSettings::Reload() {
    if (QFileInfo(path_).isFile())
        LoadEncryptedIni();
}

platform::FileWriteResult TraceSettings::SaveEncryptedIni() {
    // Brings the changes made through ini_ into block_, whose bytes are what gets encrypted;
    // without it they would miss the file.
    ini_.UpdateFile();
    return saveEncryptedFile(block_.plain(), path_);
}

void TraceSettings::EnsureTraceDefaults(TextSource& texts) {
    for (int channel = kFirstChannel; channel <= kLastChannel; ++channel) {
        // The test is for the whole section: one that exists but lacks a key is left so, and Read
        // supplies that key's fallback. The name is rewritten even in existing sections, so a
        // change of language reaches them.
        if (!ini_.SectionExists(sectionOf(channel)))
            WriteTraceDefaults(channel, Write::Defaults, texts);
        WriteTraceDefaults(channel, Write::Name, texts);
    }
}

// The name is written in both modes. "Checked" is not among the defaults; Read takes it as true
// until SaveTraceChecks stores it.
bool TraceSettings::WriteTraceDefaults(int channel, Write what, TextSource& texts) {
    if (!validChannel(channel))
        return false;
    const ChannelDefaults& defaults = kDefaults[std::size_t(channel - 1)];
    const QString section = sectionOf(channel);
    ini_.WriteString(section, kName, texts.GetString(defaults.nameText, 0));
    if (what == Write::Name)
        return true;
    ini_.WriteInteger(section, kColor, qint32(defaults.colour));
    ini_.WriteInteger(section, kStyle, defaults.style);
    ini_.WriteInteger(section, kWidth, defaults.width);
    ini_.WriteBool(section, kVisible, defaults.visible);
    WriteGraphFactor(section, defaults.graphFactor);
    ini_.WriteInteger(section, kFileFactor, defaults.fileFactor);
    return true;
}

TraceParameters TraceSettings::Read(int channel) const {
    return Read(sectionOf(channel));
}

// Out-of-range numbers are replaced, not reported: a width of 9 reads as 5, a width of 0 as 1 and
// a style of 7 as 0, the solid line.
TraceParameters TraceSettings::Read(const QString& section) const {
    TraceParameters parameters;
    parameters.name = ini_.ReadString(section, kName, QStringLiteral("IniError!!"));
    parameters.colour = platform::TColor(ini_.ReadInteger(section, kColor, 0xFFFFFF));
    const int style = ini_.ReadInteger(section, kStyle, 0);
    parameters.style = style >= 0 && style < kTraceStyleCount ? style : 0;
    parameters.width =
        std::clamp(int(ini_.ReadInteger(section, kWidth, 2)), kMinTraceWidth, kMaxTraceWidth);
    parameters.visible = ini_.ReadBool(section, kVisible, true);
    parameters.checked = ini_.ReadBool(section, kChecked, true);
    // Earlier files wrote the factor with the user's decimal separator.
    const std::optional<double> factor = platform::fileTextToFloat(
        ini_.ReadString(section, kGraphFactor, QString()).replace(u',', u'.'));
    // A value such as 1e300 is finite as a double but not as a float, so the finiteness test comes
    // after the narrowing.
    const float single = factor ? float(*factor) : 1.0f;
    parameters.graphFactor = std::isfinite(single) ? single : 1.0f;
    parameters.fileFactor = ini_.ReadInteger(section, kFileFactor, 1);
    return parameters;
}

QString TraceSettings::DialogName(int channel) const {
    return ini_.ReadString(sectionOf(channel), kName, QStringLiteral("???"));
}

bool TraceSettings::ListedVisible(int channel) const {
    return ListedVisible(sectionOf(channel));
}

bool TraceSettings::ListedVisible(const QString& section) const {
    // The fallback is the opposite of the one in Read: without a "Visible" key the tree lists the
    // trace as hidden, yet CreateTrace makes it.
    return ini_.ReadBool(section, kVisible, false);
}

void TraceSettings::WriteGraphFactor(const QString& section, float factor) {
    ini_.WriteString(section, kGraphFactor, platform::fileFloatToText(factor));
}

}  // namespace scope
