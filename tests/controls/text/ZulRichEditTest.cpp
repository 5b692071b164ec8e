/*
 * Checks that a log widget shows the bytes passing through the port object of a connection, and
 * that it lets go of that object in time. The log is given a connection, the connection loads its
 * library, and InitLog then puts the log's hooks into the port object. Most tests call those hooks
 * directly, as the module would during a transfer, and compare the text and colours that appear.
 * The others destroy or exchange the log, the connection or the library in different orders and
 * check which hooks remain.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTextBlock>
#include <QTextFragment>
#include <memory>
#include <thread>
#include <vector>

#include "controls/text/TZulRichEdit.h"
#include "device/link/ZulConnection.h"
#include "tests/support/FakeClock.h"
#include "tests/support/SimulatedProtocolLibrary.h"

namespace {

using controls::TZulRichEdit;
using protozul::Operation;
using testing_support::SimulatedProtocolLibrary;

// A connection that loads the in-process simulated module.
struct SimulatedConnection {
    // Declared before the connection so that it is destroyed after it, because members go in
    // reverse order.
    SimulatedProtocolLibrary library;
    TZulConnection connection;

    SimulatedConnection() {
        library.attachTo(connection);
        connection.SetDllName(QStringLiteral("ProtoZul.dll"));
    }

    // The library must be loaded first, since the instance is used without a check.
    PortObject& port() { return *connection.instance()->GetPortObject(); }
    // True if even one hook is set, so a false result shows that all three are out.
    bool hooked() { return port().OnReceived || port().OnBeforeSend || port().OnSent; }
};

struct TextRun {
    QString text;
    QColor color;
    bool operator==(const TextRun&) const = default;
};

// GoogleTest finds this function through the type of its argument and prints runs with it when a
// comparison fails.
void PrintTo(const TextRun& run, std::ostream* os) {
    *os << '"' << run.text.toStdString() << "\" in " << run.color.name().toStdString();
}

// The document's runs of text with their colours; a paragraph break ends a run.
std::vector<TextRun> runsOf(const QTextEdit& edit) {
    std::vector<TextRun> runs;
    for (QTextBlock block = edit.document()->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it)
            runs.push_back({it.fragment().text(), it.fragment().charFormat().foreground().color()});
    }
    return runs;
}

// Passes the same bytes to both hooks, in the order of a real send. The hooks are called
// unchecked, so InitLog must have succeeded before.
void sendFrom(PortObject& port, std::vector<std::uint8_t> bytes) {
    port.OnBeforeSend(bytes.data(), bytes.size());
    port.OnSent(bytes.data(), bytes.size());
}

void receiveAt(PortObject& port, std::vector<std::uint8_t> bytes) {
    port.OnReceived(bytes.data(), bytes.size());
}

class ZulRichEdit : public testing::Test {
protected:
    // A fixed locale, because the date in the log follows it: 15 January 2026 is expected as
    // 15/01/26 on every machine.
    ZulRichEdit() { log_->setLocale(QLocale(QLocale::Italian, QLocale::Italy)); }

    testing_support::FakeClock clock_{QDateTime(QDate(2026, 1, 15), QTime(9, 5, 7))};
    SimulatedConnection a_;
    // Declared last, so the log goes before the connection and the clock. Being a pointer, it can
    // also be destroyed in the middle of a test.
    std::unique_ptr<TZulRichEdit> log_ = std::make_unique<TZulRichEdit>();
};

TEST_F(ZulRichEdit, AnExchangeShowsSentBytesBlueAndReceivedBytesRed) {
    ASSERT_TRUE(a_.connection.LoadDll());
    log_->SetConnection(&a_.connection);
    ASSERT_TRUE(log_->InitLog());

    sendFrom(a_.port(), {0x55, 0x01});
    // No answer came in between, so these bytes continue the line of the first send, without a new
    // time.
    sendFrom(a_.port(), {0x02});
    receiveAt(a_.port(), {0xAA, 0x03});

    EXPECT_EQ(log_->toPlainText(),
              QStringLiteral("[15/01/26 09:05:07] \nTx -->\t55 01 02 \n\nRx -->\tAA 03 "));
    const QColor blue(Qt::blue);
    const QColor red(Qt::red);
    EXPECT_EQ(runsOf(*log_), (std::vector<TextRun>{{QStringLiteral("[15/01/26 09:05:07] "), blue},
                                                   {QStringLiteral("Tx -->\t55 01 02 "), blue},
                                                   {QStringLiteral("Rx -->\tAA 03 "), red}}));
    const QTextCharFormat last = log_->document()->lastBlock().begin().fragment().charFormat();
    EXPECT_EQ(last.font().family(), log_->font().family());
    EXPECT_EQ(last.font().pointSizeF(), log_->font().pointSizeF());

    log_->LogClear();
    EXPECT_TRUE(log_->toPlainText().isEmpty());
    // Received bytes alone get a line break and the "Rx" mark but no time, which only a send
    // writes.
    receiveAt(a_.port(), {0x01});
    EXPECT_EQ(log_->toPlainText(), QStringLiteral("\nRx -->\t01 "));
}

TEST_F(ZulRichEdit, ATransferOfTheModuleIsLogged) {
    ASSERT_TRUE(a_.connection.LoadDll());
    log_->SetConnection(&a_.connection);
    ASSERT_TRUE(log_->InitLog());

    // With the link closed the module takes the write and answers it as clean.
    ASSERT_TRUE(a_.connection.instance()->WriteSingle(0x0105, 0x1234));
    // The operation is taken from the enum and written as two upper-case hex digits, the way the
    // log shows a byte. The two arguments appear low byte first: 0x0105 as 05 01 and 0x1234 as 34
    // 12.
    const QString operation =
        QStringLiteral("%1").arg(int(Operation::WriteSingle), 2, 16, QChar(u'0')).toUpper();
    EXPECT_EQ(log_->toPlainText(),
              QStringLiteral("[15/01/26 09:05:07] \nTx -->\t55 %1 05 01 00 00 00 34 12 \n\n"
                             "Rx -->\tAA 00 ")
                  .arg(operation));
}

TEST_F(ZulRichEdit, HooksGoInOnlyOnceTheLibraryIsLoaded) {
    EXPECT_FALSE(log_->InitLog());
    log_->SetConnection(&a_.connection);
    EXPECT_FALSE(log_->InitLog());
    ASSERT_TRUE(a_.connection.LoadDll());
    // Loading the library does not set the hooks by itself, even with the connection already
    // assigned. InitLog has to be called afterwards.
    EXPECT_FALSE(a_.hooked());
    EXPECT_TRUE(log_->InitLog());
    EXPECT_TRUE(a_.port().OnReceived && a_.port().OnBeforeSend && a_.port().OnSent);
}

TEST_F(ZulRichEdit, DestroyedAfterTheLibraryIsUnloadedItTouchesNoPortObject) {
    ASSERT_TRUE(a_.connection.LoadDll());
    log_->SetConnection(&a_.connection);
    ASSERT_TRUE(log_->InitLog());
    a_.connection.UnloadDll();
    // Clears the calls made so far, so that an entry found below can come only from destroying the
    // log.
    a_.library.log().clear();

    log_.reset();
    EXPECT_TRUE(a_.library.log().calls().empty());
}

TEST_F(ZulRichEdit, ForgetsADestroyedConnection) {
    {
        // Destroyed at the end of this block while the log's hooks are still in its port object.
        SimulatedConnection gone;
        ASSERT_TRUE(gone.connection.LoadDll());
        log_->SetConnection(&gone.connection);
        ASSERT_TRUE(log_->InitLog());
    }
    EXPECT_EQ(log_->Connection(), nullptr);
    EXPECT_FALSE(log_->InitLog());
    log_.reset();
}

TEST_F(ZulRichEdit, WriteLinePutsTextOnALineOfItsOwn) {
    const controls::TLogFont green{log_->font(), QColor(Qt::green)};
    log_->WriteLine(QStringLiteral("first"), green);
    // WriteText continues the current line. WriteLine starts a new one only when there is text
    // before it, so "first" has no empty line above it.
    log_->WriteText(QStringLiteral(" and"), log_->FontTxLog());
    log_->WriteLine(QStringLiteral("second"), green);
    EXPECT_EQ(log_->toPlainText(), QStringLiteral("first and\nsecond"));
    EXPECT_EQ(runsOf(*log_), (std::vector<TextRun>{{QStringLiteral("first"), green.color},
                                                   {QStringLiteral(" and"), QColor(Qt::blue)},
                                                   {QStringLiteral("second"), green.color}}));
}

TEST_F(ZulRichEdit, MovingToAnotherConnectionTakesTheHooksOut) {
    SimulatedConnection b;
    ASSERT_TRUE(a_.connection.LoadDll());
    ASSERT_TRUE(b.connection.LoadDll());
    log_->SetConnection(&a_.connection);
    ASSERT_TRUE(log_->InitLog());

    // InitLog is not called for the second connection, so its port object must stay without hooks
    // as well.
    log_->SetConnection(&b.connection);
    log_.reset();
    EXPECT_FALSE(a_.hooked());
    EXPECT_FALSE(b.hooked());
    // A transfer still works once the log is gone, so nothing in the module calls into it any
    // more.
    EXPECT_TRUE(a_.connection.instance()->WriteSingle(0x0105, 1));
}

TEST_F(ZulRichEdit, ALogLeavesTheHooksOfAnotherLogAlone) {
    ASSERT_TRUE(a_.connection.LoadDll());
    log_->SetConnection(&a_.connection);
    ASSERT_TRUE(log_->InitLog());
    TZulRichEdit other;
    other.SetConnection(&a_.connection);
    // The port object has one place for each hook, so this replaces the hooks of the first log.
    // When that log is destroyed, it must leave them alone, since they are no longer its own.
    ASSERT_TRUE(other.InitLog());

    log_.reset();
    ASSERT_TRUE(a_.hooked());
    receiveAt(a_.port(), {0xAA});
    EXPECT_EQ(other.toPlainText(), QStringLiteral("\nRx -->\tAA "));
}

TEST_F(ZulRichEdit, TrafficOnAnotherThreadArrivesInOrderOnTheGuiThread) {
    ASSERT_TRUE(a_.connection.LoadDll());
    log_->SetConnection(&a_.connection);
    ASSERT_TRUE(log_->InitLog());

    // The hooks run on this thread, but a widget may be changed only on the GUI thread, so the
    // text has to be queued. It is still empty after the join and appears once the posted events
    // are sent.
    std::thread transfer([&] {
        sendFrom(a_.port(), {0x55});
        receiveAt(a_.port(), {0xAA});
        sendFrom(a_.port(), {0x56});
    });
    transfer.join();
    EXPECT_TRUE(log_->toPlainText().isEmpty());

    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(log_->toPlainText(), QStringLiteral("[15/01/26 09:05:07] \nTx -->\t55 \n\nRx -->\tAA "
                                                  "\n\n[15/01/26 09:05:07] \nTx -->\t56 "));

    // Bytes still queued when the log goes are dropped.
    std::thread late([&] { receiveAt(a_.port(), {0x01}); });
    late.join();
    log_.reset();
    // Sending the events after the log is gone would run anything still queued for it.
    QCoreApplication::sendPostedEvents();
}

}  // namespace
