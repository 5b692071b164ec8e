#pragma once

#include <QString>
#include <Qt>

#include "device/files/encrypted/DataBlock.h"
#include "device/files/ini/MemIniData.h"
#include "platform/Colour.h"
#include "platform/files/AtomicFile.h"

class TextSource;

namespace scope {

// How one channel's trace looks and scales, as its settings section gives it, every value
// already brought into its valid range.
struct TraceParameters {
    QString name;
    platform::TColor colour = 0xFFFFFF;
    int style = 0;  // 0 Solid, 1 Dash, 2 Dash Dot, 3 Dash Dot Dot, 4 Dot
    int width = 2;
    bool visible = true;
    bool checked = true;
    float graphFactor = 1.0f;
    qint32 fileFactor = 1;
};

inline constexpr int kTraceStyleCount = 5;
inline constexpr int kMinTraceWidth = 1;
inline constexpr int kMaxTraceWidth = 5;

// The pen of a style index; an index outside the list draws solid.
Qt::PenStyle PenStyleOf(int style);
// A factor of 0 or below divides as 1, so that no value is shown infinite or flipped.
double EffectiveFactor(double factor);

// The oscilloscope's trace settings file "OscConfig.osc": one ini section per channel ("P001" to
// "P011") inside the encrypted data-file format. Changes are made in memory and reach the file
// only through SaveEncryptedIni.
class TraceSettings {
public:
    static constexpr const char* kFileName = "OscConfig.osc";
    // Eleven short sections take a few KB.
    static constexpr qint64 kMaxFileSize = qint64(1) << 20;

    // The settings file of `dataFolder` (which ends with a separator), named exactly so: letter
    // case matters on this system.
    static QString PathIn(const QString& dataFolder);

    explicit TraceSettings(QString path);
    TraceSettings(const TraceSettings&) = delete;
    TraceSettings& operator=(const TraceSettings&) = delete;

    const QString& Path() const { return path_; }
    TMemIniData& Ini() { return ini_; }
    const TMemIniData& Ini() const { return ini_; }

    enum class Opened { Ready, NotCreated };
    // Loads the file (or starts empty), completes the eleven sections with defaults and names in
    // the current language, and saves. NotCreated: the file did not exist and cannot be written;
    // the defaults are then kept in memory.
    Opened Open(TextSource& texts);

    // Replaces the data with the file's; false, with no data at all, when it does not decrypt.
    bool LoadEncryptedIni();
    // LoadEncryptedIni, unless there is no file to load from: then the data in memory (the defaults
    // that could not be saved) go on serving.
    void Reload();
    // Writes the data encrypted; on failure the previous file stays as it was.
    platform::FileWriteResult SaveEncryptedIni();

    // Writes the defaults of every missing section, then every section's name in the language of
    // `texts`.
    void EnsureTraceDefaults(TextSource& texts);
    enum class Write { Defaults, Name };
    // False for channels outside 1..11.
    bool WriteTraceDefaults(int channel, Write what, TextSource& texts);

    // What trace creation reads ("IniError!!" for a missing name).
    TraceParameters Read(int channel) const;
    TraceParameters Read(const QString& section) const;
    // The dialog's label shows "???" for a missing name.
    QString DialogName(int channel) const;
    // The dialog's tree shows a section as hidden unless it says otherwise.
    bool ListedVisible(int channel) const;
    bool ListedVisible(const QString& section) const;

    // Written with "." whatever the user's separator.
    void WriteGraphFactor(const QString& section, float factor);

private:
    QString path_;
    DataBlock block_;
    TMemIniData ini_;
};

}  // namespace scope
