// One stream compressed and expanded by the component through the real engine library, against
// zlib and Python; and how an add run on that engine ends when a handler stops it.
#include <gtest/gtest.h>

#include <zlib.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtEndian>
#include <stdexcept>

#include "tests/support/ScriptedZipDialogs.h"
#include "tests/zip/ZipBytes.h"
#include "tests/zip/interop/InteropTools.h"
#include "zip/component/TZipArchiver.h"

namespace {

using namespace zip;
using D = TZADeflates;
using testing_support::run;
using testing_support::ScriptedZipDialogs;
using testing_support::zipbytes::crcOf;

QByteArray textLike(int size) {
    QByteArray bytes;
    for (int line = 0; bytes.size() < size; ++line)
        bytes += "[Section" + QByteArray::number(line % 97) + "]\nKey" +
                 QByteArray::number(line * 31 % 1009) + "=value of line " +
                 QByteArray::number(line) + "\n";
    return bytes.left(size);
}

// zlib's raw deflate of all of `input` in one call.
QByteArray zlibRaw(const QByteArray& input, int level) {
    z_stream stream{};
    // Negative window bits ask zlib for raw deflate, without its header and trailing checksum,
    // which is the form the component's packed bytes are compared with.
    EXPECT_EQ(deflateInit2(&stream, level, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY), Z_OK);
    // deflateBound needs the initialised stream, so it comes after deflateInit2. With that much
    // room a single Z_FINISH call can end the stream; a smaller buffer could stop it short of
    // Z_STREAM_END.
    QByteArray out(static_cast<qsizetype>(deflateBound(&stream, static_cast<uLong>(input.size()))),
                   '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.data()));
    stream.avail_in = static_cast<uInt>(input.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
    // The buffer was sized for the worst case, so it is cut to the bytes really written.
    out.resize(static_cast<qsizetype>(stream.total_out));
    deflateEnd(&stream);
    return out;
}

class StreamInterop : public ::testing::Test {
protected:
    // The engine library's folder comes from the environment. Messages with a code other than 0
    // are gathered in `errors_`, which the tests print when a run fails.
    void SetUp() override {
        zip_.SetDLLDirectory(qEnvironmentVariable("VELMOR_ZIPENGINE_MODULE"));
        zip_.SetUnattended(true);
        zip_.events.OnMessage = [this](TCustomZipArchiver*, int code, const QString& message) {
            if (code != 0)
                errors_ << QStringLiteral("%1 %2").arg(code).arg(message);
        };
    }
    // Runs Deflate or Undeflate from the start of `input`: what it wrote, or a null array when
    // the run failed.
    QByteArray through(bool expand, const QByteArray& input, D& method, quint32& crc) {
        // `method` and `crc` are passed on by reference, so the caller sees what the run left in
        // them. Any code but 0 fails the test here, which makes this helper unfit for runs that
        // are meant to fail.
        QBuffer in;
        in.setData(input);
        in.open(QIODevice::ReadOnly);
        QBuffer out;
        out.open(QIODevice::ReadWrite);
        const int code = expand ? zip_.Undeflate(&out, &in, -1, method, crc)
                                : zip_.Deflate(&out, &in, -1, method, crc);
        EXPECT_EQ(code, 0) << errors_.join('\n').toStdString();
        return code == 0 ? out.data() : QByteArray();
    }

    ScriptedZipDialogs dialogs_;
    TZipArchiver zip_;
    QStringList errors_;
};

// The expected bytes come from one deflate call over all 3 MiB, so equality also shows that the
// way the component feeds the engine leaves no trace in the stream.
TEST_F(StreamInterop, DeflateWritesWhatZlibWritesInOneCall) {
    const QByteArray input = textLike(3 << 20);
    QTemporaryDir dir;
    for (const int level : {1, 6, 9}) {
        SCOPED_TRACE(level);
        zip_.SetAddCompLevel(level);
        D method = D::zdDeflate;
        quint32 crc = 0;
        const QByteArray packed = through(false, input, method, crc);
        EXPECT_EQ(method, D::zdDeflate);
        EXPECT_EQ(crc, crcOf(input));
        EXPECT_TRUE(packed == zlibRaw(input, level)) << packed.size();
        // Without Python the level still counts as tested by the comparison with zlib; only the
        // second opinion is skipped.
        if (QStandardPaths::findExecutable("python3").isEmpty())
            continue;
        const QString file = dir.filePath(QStringLiteral("packed%1").arg(level));
        QFile written(file);
        ASSERT_TRUE(written.open(QIODevice::WriteOnly) && written.write(packed) == packed.size());
        written.close();
        // The -15 again means raw deflate; zlib.decompress would otherwise look for a zlib header
        // and fail.
        const auto [status, output] =
            run("python3",
                {"-c",
                 "import sys, zlib\nsys.stdout.buffer.write(zlib.decompress("
                 "open(sys.argv[1], 'rb').read(), -15))",
                 file},
                true);
        EXPECT_EQ(status, 0);
        EXPECT_TRUE(output == input);
    }
}

TEST_F(StreamInterop, EveryMethodComesBackThroughUndeflate) {
    const QByteArray input = textLike(200000);
    // Two of the four methods encrypt. The other two run with the password set as well and must
    // not use it.
    zip_.SetPassword(QStringLiteral("s3cret"));
    for (const D asked : {D::zdStore, D::zdStoreEncrypt, D::zdDeflate, D::zdDeflateEncrypt}) {
        SCOPED_TRACE(static_cast<int>(asked));
        D method = asked;
        quint32 crc = 0;
        const QByteArray packed = through(false, input, method, crc);
        EXPECT_EQ(method, asked);
        EXPECT_EQ(crc, crcOf(input));
        // The method's value is read as bits: the lowest means encrypted, the next means deflated.
        // Both set, as in 3, means both.
        const bool encrypted = (static_cast<int>(asked) & 1) != 0;
        // Only deflating makes this text smaller; storing it, encrypted or not, must not.
        EXPECT_EQ(packed.size() < input.size(), (static_cast<int>(asked) & 2) != 0);
        // Readable text shows through in the plain stored form alone.
        EXPECT_EQ(packed.contains("[Section1]"), !encrypted && asked == D::zdStore);
        quint32 expandedCrc = crc;
        EXPECT_TRUE(through(true, packed, method, expandedCrc) == input);
        EXPECT_EQ(expandedCrc, crc);
        if (encrypted) {
            // The check byte refuses another password, except about one in 256 of the random
            // headers: then the CRC written back tells the caller.
            zip_.SetPassword(QStringLiteral("other"));
            // Calls Undeflate directly, since through() would count the expected refusal as a test
            // failure.
            QBuffer in;
            in.setData(packed);
            in.open(QIODevice::ReadOnly);
            QBuffer out;
            out.open(QIODevice::ReadWrite);
            const int refused = zip_.Undeflate(&out, &in, -1, method, expandedCrc);
            EXPECT_TRUE(refused != 0 || expandedCrc != crc);
            EXPECT_TRUE(out.data().isEmpty() || out.data() != input);
            // The next method in the loop needs the right password again.
            zip_.SetPassword(QStringLiteral("s3cret"));
        }
    }
}

TEST_F(StreamInterop, APackedStreamComesBackAfterARewindAndNotWithAnAlteredCrc) {
    QBuffer source;
    source.setData(textLike(120000));
    source.open(QIODevice::ReadOnly);
    const QBuffer* packed = zip_.AddStreamToStream(&source);
    ASSERT_NE(packed, nullptr) << errors_.join('\n').toStdString();
    // Copied, so that later calls on `zip_` cannot change the bytes this test compares and alters.
    const QByteArray form = packed->data();
    ASSERT_GT(form.size(), 6);
    // The packed form opens with six bytes: 02 00, then the CRC-32 of the unpacked data, lowest
    // byte first. The length 2 is given because the zero byte would otherwise end the literal.
    EXPECT_EQ(
        form.left(6), QByteArray("\x02\x00", 2) + [&] {
            QByteArray crc(4, '\0');
            qToLittleEndian<quint32>(crcOf(textLike(120000)), crc.data());
            return crc;
        }());
    QBuffer copy;
    copy.setData(form);
    copy.open(QIODevice::ReadOnly);
    // Read through to the end as a caller would after writing it: the header is read where the
    // stream stands, so the caller rewinds.
    copy.seek(copy.size());
    copy.seek(0);
    const QBuffer* expanded = zip_.ExtractStreamToStream(&copy);
    ASSERT_NE(expanded, nullptr) << errors_.join('\n').toStdString();
    EXPECT_TRUE(expanded->data() == textLike(120000));

    QByteArray altered = form;
    // Byte 3 lies within the CRC, which fills bytes 2 to 5. The packed data stays intact, so only
    // the comparison of checksums can refuse it.
    altered[3] = static_cast<char>(altered[3] ^ 0x40);
    QBuffer wrong;
    wrong.setData(altered);
    wrong.open(QIODevice::ReadOnly);
    EXPECT_EQ(zip_.ExtractStreamToStream(&wrong), nullptr);
    EXPECT_EQ(zip_.ErrCode(), 11061);
    // After the refusal the component's stream must be empty, so a caller cannot pick up the
    // rejected bytes there.
    EXPECT_TRUE(zip_.GetZipStream()->data().isEmpty());
}

// A handler's stop or exception ends the add on the real engine with nothing written, and the
// message says why.
TEST_F(StreamInterop, AnAddStoppedByAHandlerWritesNothing) {
    QTemporaryDir dir;
    // A `code` of 0 means that any failure code will do; `said`, when given, is how the error
    // message must end.
    const struct {
        const char* label;
        bool throws;
        int code;
        const char* said;
    } rows[] = {
        {"a duplicate name stops the run", false, 11683, nullptr},
        {"a handler throws", true, 0, " #9 \"boom\""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.label);
        // One archiver serves both rows, so messages of the first must not show up in the second.
        errors_.clear();
        const QString archive = dir.filePath(QString::fromLatin1(row.label) + ".zip");
        zip_.SetZipFileName(archive);
        auto* first = new QBuffer;
        first->setData("first");
        first->open(QIODevice::ReadOnly);
        auto* second = new QBuffer;
        second->setData("second");
        second->open(QIODevice::ReadOnly);
        zip_.Pipes().Add(first, QStringLiteral("same.txt"), true);
        // The two names differ only in case, which the component treats as a duplicate.
        zip_.Pipes().Add(second, QStringLiteral("SAME.TXT"), true);
        // In the first row this handler does nothing, so the clash of names alone ends the run. In
        // the second its exception must come out of Add() as a code and a message, not as an
        // exception.
        zip_.events.OnSetAddName = [&](TCustomZipArchiver*, QString&, const QString&, bool&) {
            if (row.throws)
                throw std::runtime_error("boom");
        };
        const int code = zip_.Add();
        EXPECT_NE(code, 0);
        if (row.code != 0) {
            EXPECT_EQ(code, row.code) << errors_.join('\n').toStdString();
        }
        if (row.said != nullptr) {
            EXPECT_TRUE(zip_.ErrMessage().endsWith(QString::fromLatin1(row.said)))
                << zip_.ErrMessage().toStdString();
        }
        EXPECT_FALSE(QFile::exists(archive));
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{});
        EXPECT_EQ(zip_.Count(), 0);
        // The failed run must also empty the list of streams, or the second row would start with
        // those of the first.
        EXPECT_EQ(zip_.Pipes().Count(), 0);
    }
}

}  // namespace
