/*
 * Shows the bytes crossing a device link in a read-only text widget. InitLog puts hooks into the
 * port object of the connection; a hook brings its bytes to the GUI thread, where append has
 * trafficLogStep turn them into text and WriteText adds that at the end in the font of its
 * direction. FLastBlock carries the direction of the last block from one notification to the next.
 * Set the connection first and call InitLog afterwards, again after each change of connection,
 * since SetConnection only takes hooks out.
 */
#include "controls/text/TZulRichEdit.h"

#include <QCoreApplication>
#include <QScrollBar>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QThread>
#include <vector>

#include "platform/system/Clock.h"

namespace controls {

namespace {

// One hook of the port object. The log may be destroyed while the protocol instance still holds
// the hook, so the hook holds it weakly. A transfer on another thread must not touch the widget:
// the bytes, valid only during the call, are copied and handed to the GUI thread in order.
class TrafficHook {
public:
    using Handler = void (TZulRichEdit::*)(const std::uint8_t*, std::size_t);

    TrafficHook(TZulRichEdit* log, Handler handler) : log_(log), handler_(handler) {}

    void operator()(const std::uint8_t* bytes, std::size_t count) const {
        QCoreApplication* application = QCoreApplication::instance();
        if (!application)
            return;
        // On the GUI thread the handler runs within the call and needs no copy; from another
        // thread it runs later, when the event loop gets to it.
        if (QThread::currentThread() == application->thread()) {
            if (log_)
                (log_.data()->*handler_)(bytes, count);
            return;
        }
        QMetaObject::invokeMethod(
            application,
            [log = log_, handler = handler_,
             copy = std::vector<std::uint8_t>(bytes, bytes + count)] {
                // Tested when the queued call runs, because the log may have been destroyed since
                // it was posted.
                if (log)
                    (log.data()->*handler)(copy.data(), copy.size());
            },
            Qt::QueuedConnection);
    }

    bool belongsTo(const TZulRichEdit* log) const { return log_ == log; }

private:
    QPointer<TZulRichEdit> log_;
    Handler handler_;
};

// Null when there is nothing to hook into. The order of the tests matters: each one makes the next
// call possible.
PortObject* portObjectOf(TZulConnection* connection) {
    if (!connection || !connection->libLoaded() || !connection->instance())
        return nullptr;
    return connection->instance()->GetPortObject();
}

QTextCharFormat formatOf(const TLogFont& font) {
    QTextCharFormat format;
    format.setFont(font.font);
    format.setForeground(font.color);
    return format;
}

}  // namespace

TZulRichEdit::TZulRichEdit(QWidget* parent)
    : QTextEdit(parent), FFontTxLog{font(), QColor(Qt::blue)}, FFontRxLog{font(), QColor(Qt::red)} {
    setReadOnly(true);
}

TZulRichEdit::~TZulRichEdit() {
    // The weak pointers in the hooks still point to this log here, so belongsTo can match; the
    // base class destructors clear them later.
    removeHooks(FConnection);
}

void TZulRichEdit::SetConnection(TZulConnection* connection) {
    if (connection == FConnection)
        return;
    // Done while FConnection still names the old connection, which could not be reached after the
    // assignment.
    removeHooks(FConnection);
    FConnection = connection;
}

bool TZulRichEdit::InitLog() {
    PortObject* port = portObjectOf(FConnection);
    if (!port)
        return false;
    TZulConnection::LockGuard hold(*FConnection);
    // Each assignment replaces the hook that was there, another log's included.
    port->OnReceived = TrafficHook(this, &TZulRichEdit::OnReadData);
    port->OnBeforeSend = TrafficHook(this, &TZulRichEdit::OnBeforeWriteData);
    port->OnSent = TrafficHook(this, &TZulRichEdit::OnWriteData);
    return true;
}

void TZulRichEdit::removeHooks(TZulConnection* connection) {
    PortObject* port = portObjectOf(connection);
    if (!port)
        return;
    TZulConnection::LockGuard hold(*connection);
    // Another log may have hooked itself in since; its hooks stay.
    for (PortObject::Hook* hook : {&port->OnReceived, &port->OnBeforeSend, &port->OnSent}) {
        // The target is null for an empty hook and for a callable of another type, so foreign
        // hooks are left alone.
        const TrafficHook* own = hook->target<TrafficHook>();
        if (own && own->belongsTo(this))
            *hook = nullptr;
    }
}

void TZulRichEdit::LogClear() {
    clear();
    // With no block open, the next bytes get a label again even if their direction has not
    // changed.
    FLastBlock = TrafficLogState::NoBlock;
}

void TZulRichEdit::WriteText(const QString& text, const TLogFont& font) {
    // A separate cursor puts the text at the end wherever the user has clicked, and read-only mode
    // does not stop it.
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(text, formatOf(font));
    scrollToEnd();
}

void TZulRichEdit::WriteLine(const QString& text, const TLogFont& font) {
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    // An empty document already has one block, so the first line goes there without a blank line
    // above it.
    if (!document()->isEmpty())
        cursor.insertBlock();
    cursor.insertText(text, formatOf(font));
    scrollToEnd();
}

void TZulRichEdit::scrollToEnd() {
    QScrollBar* bar = verticalScrollBar();
    bar->setValue(bar->maximum());
}

void TZulRichEdit::OnWriteData(const std::uint8_t* bytes, std::size_t count) {
    append(TrafficDirection::Sent, bytes, count);
}

void TZulRichEdit::OnReadData(const std::uint8_t* bytes, std::size_t count) {
    append(TrafficDirection::Received, bytes, count);
}

void TZulRichEdit::OnBeforeWriteData(const std::uint8_t*, std::size_t) {}

void TZulRichEdit::append(TrafficDirection direction, const std::uint8_t* bytes,
                          std::size_t count) {
    const TrafficLogStep step = trafficLogStep(FLastBlock, direction, {bytes, count},
                                               platform::currentClock().now(), locale());
    // A notification without bytes returns the state it was given, so storing it changes nothing.
    FLastBlock = step.state;
    if (step.run)
        WriteText(step.run->text,
                  step.run->direction == TrafficDirection::Sent ? FFontTxLog : FFontRxLog);
}

}  // namespace controls
