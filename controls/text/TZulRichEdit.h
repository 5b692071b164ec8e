#pragma once

#include <QColor>
#include <QFont>
#include <QPointer>
#include <QTextEdit>
#include <cstddef>
#include <cstdint>

#include "controls/text/TrafficLogText.h"
#include "device/link/ZulConnection.h"

namespace controls {

// A font of the log: face, size and style, and the colour of the text.
struct TLogFont {
    QFont font;
    QColor color;
};

// The bytes crossing the device link as hexadecimal lines, sent bytes in one font and received
// bytes in another. InitLog hooks the log into the port object of the connection's protocol
// instance. The hooks hold the log weakly; the log takes them out again when it moves to another
// connection and when it is destroyed, as long as the library that owns them is still loaded.
class TZulRichEdit : public QTextEdit {
    Q_OBJECT

public:
    // Sent bytes blue, received bytes red, both in the control's font.
    explicit TZulRichEdit(QWidget* parent = nullptr);
    ~TZulRichEdit() override;

    TZulConnection* Connection() const { return FConnection; }
    // Takes this log's hooks out of the previous connection's port object; installs none.
    void SetConnection(TZulConnection* connection);
    const TLogFont& FontTxLog() const { return FFontTxLog; }
    void SetFontTxLog(const TLogFont& font) { FFontTxLog = font; }
    const TLogFont& FontRxLog() const { return FFontRxLog; }
    void SetFontRxLog(const TLogFont& font) { FFontRxLog = font; }

    // Hooks the log into the port object; false, and nothing installed, without a connection,
    // a loaded library or a port object. Call it after the connection has loaded its library.
    bool InitLog();
    void LogClear();
    // Appends at the end in the font's attributes and shows the end.
    void WriteText(const QString& text, const TLogFont& font);
    // As WriteText, on a line of its own.
    void WriteLine(const QString& text, const TLogFont& font);

    // The hooks: bytes sent, bytes received, bytes about to be sent (not shown).
    void OnWriteData(const std::uint8_t* bytes, std::size_t count);
    void OnReadData(const std::uint8_t* bytes, std::size_t count);
    void OnBeforeWriteData(const std::uint8_t* bytes, std::size_t count);

private:
    void append(TrafficDirection direction, const std::uint8_t* bytes, std::size_t count);
    void removeHooks(TZulConnection* connection);
    void scrollToEnd();

    QPointer<TZulConnection> FConnection;
    TrafficLogState FLastBlock = TrafficLogState::NoBlock;
    TLogFont FFontTxLog;
    TLogFont FFontRxLog;
};

}  // namespace controls
