// One stream compressed and expanded through the engine, alone or in the memory stream's packed
// form with its 6-byte header.
#include <QBuffer>
#include <QtEndian>
#include <functional>

#include "tests/zip/engine/RecordingEngineTest.h"
#include "zip/engine/Crc32.h"

namespace {

using namespace zip;
using testing_support::RecordingEngineTest;
using D = TZADeflates;

// Starts from 0, so the result is the CRC of these bytes alone and can be compared with what a
// whole run answers.
quint32 crcOf(const QByteArray& bytes) {
    return engine::UpdateCRC32(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                               bytes.size(), 0);
}

class StreamRunTest : public RecordingEngineTest {
protected:
    // These are 50 bytes. The recording engine hands them on without shrinking them, which is why
    // the tests can compute packed sizes exactly.
    QByteArray plain_ = QByteArrayLiteral("the bytes of one stream, compressed and back again");
};

TEST_F(StreamRunTest, DeflateHandsTheEngineItsRecordAndAnswersTheMethodAndCrc) {
    // Encryption does not change the method in the engine's record, which is 0 or 8 either way. It
    // shows as an option bit on the way in and as 0x400 in the method on the way back.
    const struct {
        D method;
        std::int32_t recordMethod;
        bool encrypts;
    } rows[] = {{D::zdStore, 0, false},
                {D::zdDeflate, 8, false},
                {D::zdStoreEncrypt, 0, true},
                {D::zdDeflateEncrypt, 8, true}};
    zip_.SetPassword(QStringLiteral("pw"));
    // AddEncrypt is on for all four rows, yet the first two must run without encryption: the
    // method passed in decides, not the add options.
    zip_.SetAddOptions({TZAAddOptsEnum::AddEncrypt});
    for (const auto& row : rows) {
        SCOPED_TRACE(static_cast<int>(row.method));
        QBuffer input;
        input.setData(QByteArrayLiteral("skipped") + plain_);
        input.open(QIODevice::ReadOnly);
        // The 7 bytes of "skipped" lie before the position. A size of -1 takes what follows it, so
        // the record's length must be 50 and not 57.
        input.seek(7);
        QBuffer output;
        output.open(QIODevice::ReadWrite);
        // Leaves the output at position 4. Deflate has to write from there and keep these bytes.
        output.write("head");
        D method = row.method;
        // The value passed in must reach the engine's record unchanged, and the variable must then
        // come back holding the CRC of the input.
        quint32 crc = 0x12345678;
        EXPECT_EQ(zip_.Deflate(&output, &input, -1, method, crc), 0);
        EXPECT_EQ(zip_.SuccessCnt(), 1);
        // The encryption bit comes back with the method: fed back, it decrypts.
        EXPECT_EQ(method, row.method);
        EXPECT_EQ(crc, crcOf(plain_));
        EXPECT_TRUE(script_->hadRecord);
        EXPECT_EQ(script_->record.method, row.recordMethod);
        EXPECT_EQ(script_->record.crc, 0x12345678u);
        EXPECT_EQ(script_->record.length, static_cast<std::uint64_t>(plain_.size()));
        EXPECT_EQ(text(script_->archive), QString());
        EXPECT_EQ((script_->block.options & 0x2000000) != 0, row.encrypts);
        EXPECT_TRUE(output.data().startsWith("head"));

        // The 4 bytes of "head" are cut off, so the packed data starts at position 0 and its size
        // can be passed explicitly.
        QBuffer packed;
        packed.setData(output.data().mid(4));
        packed.open(QIODevice::ReadOnly);
        QBuffer expanded;
        expanded.open(QIODevice::ReadWrite);
        // Expanding gets the CRC and method that Deflate answered, as a caller who had stored them
        // would pass them.
        quint32 expandedCrc = crc;
        EXPECT_EQ(zip_.Undeflate(&expanded, &packed, packed.size(), method, expandedCrc), 0);
        EXPECT_EQ(text(script_->archive), QStringLiteral("<UNDEFLATE>"));
        // An encrypted deflate row gives 8 | 0x400 = 0x408, and an encrypted stored one 0x400.
        EXPECT_EQ(script_->record.method, row.recordMethod | (row.encrypts ? 0x400 : 0));
        EXPECT_EQ(expanded.data(), plain_);
        EXPECT_EQ(expandedCrc, crcOf(plain_));
    }
}

TEST_F(StreamRunTest, RefusalsRunNoEngine) {
    QBuffer stream;
    stream.setData(plain_);
    stream.open(QIODevice::ReadOnly);
    QBuffer output;
    output.open(QIODevice::ReadWrite);
    // This is the component's own memory stream, which it must recognise by identity when it is
    // passed as input.
    QBuffer* zipStream = zip_.GetZipStream();
    // Missing streams and the memory stream get the same code from both calls. A missing password
    // gives 10302 when compressing and 10502 when expanding.
    const struct {
        const char* name;
        QIODevice* output;
        QIODevice* input;
        D method;
        bool password;
        int deflateCode;
        int undeflateCode;
    } rows[] = {
        {"no input", &output, nullptr, D::zdDeflate, true, 11063, 11063},
        {"no output", nullptr, &stream, D::zdDeflate, true, 11064, 11064},
        {"the memory stream as input", &output, zipStream, D::zdDeflate, true, 10306, 10306},
        {"encrypted without a password", &output, &stream, D::zdDeflateEncrypt, false, 10302,
         10502},
        {"stored encrypted without a password", &output, &stream, D::zdStoreEncrypt, false, 10302,
         10502},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        zip_.SetPassword(row.password ? QStringLiteral("pw") : QString());
        for (const bool expand : {false, true}) {
            // Method and CRC are passed by reference. A refusal must leave both as the caller set
            // them, so they are set afresh for each call and compared afterwards.
            D method = row.method;
            quint32 crc = 7;
            const int code = expand ? zip_.Undeflate(row.output, row.input, -1, method, crc)
                                    : zip_.Deflate(row.output, row.input, -1, method, crc);
            EXPECT_EQ(code, expand ? row.undeflateCode : row.deflateCode);
            EXPECT_EQ(method, row.method);
            EXPECT_EQ(crc, 7u);
        }
    }
    // Ten refused calls, five rows in two directions, and the engine was not entered once.
    EXPECT_EQ(script_->runs, 0);
}

TEST_F(StreamRunTest, APackedStreamComesBackWhole) {
    QBuffer input;
    input.setData(plain_);
    input.open(QIODevice::ReadOnly);
    QBuffer* packed = zip_.AddStreamToStream(&input);
    ASSERT_NE(packed, nullptr);
    // Kept as a value of its own, so the comparisons do not depend on what later calls do to the
    // component's stream.
    const QByteArray bytes = packed->data();
    ASSERT_EQ(bytes.size(), plain_.size() + 6);
    // The header is little-endian: 2 bytes holding 2, then at offset 2 the 4 bytes of the plain
    // data's CRC. The data follows at offset 6.
    EXPECT_EQ(qFromLittleEndian<quint16>(bytes.constData()), 2);
    EXPECT_EQ(qFromLittleEndian<quint32>(bytes.constData() + 2), crcOf(plain_));
    EXPECT_EQ(script_->record.method, 8);
    EXPECT_EQ(script_->block.options & 0x2000000, 0u);

    QBuffer stored;
    stored.setData(QByteArrayLiteral("lead") + bytes);
    stored.open(QIODevice::ReadOnly);
    // Extraction reads from the current position, so the 4 bytes of "lead" must be skipped by the
    // caller. Packing behaves differently and ignores the position.
    stored.seek(4);
    QBuffer* back = zip_.ExtractStreamToStream(&stored);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->data(), plain_);
    // The engine is told 50 bytes, the rest after the 6-byte header has been read.
    EXPECT_EQ(script_->record.length, static_cast<std::uint64_t>(plain_.size()));
}

// Packing takes the whole stream wherever its caller left it, even at its end.
TEST_F(StreamRunTest, PackingStartsAtTheStreamsStart) {
    // The positions are the start, the middle and the very end, 50. From the end nothing would be
    // left to read, so a full length proves that the stream was rewound.
    for (const qint64 at : {qint64{0}, qint64{5}, qint64{plain_.size()}}) {
        SCOPED_TRACE(at);
        QBuffer input;
        input.setData(plain_);
        input.open(QIODevice::ReadOnly);
        input.seek(at);
        QBuffer* packed = zip_.AddStreamToStream(&input);
        ASSERT_NE(packed, nullptr);
        EXPECT_EQ(script_->record.length, static_cast<std::uint64_t>(plain_.size()));
        QBuffer stored;
        stored.setData(packed->data());
        stored.open(QIODevice::ReadOnly);
        QBuffer* back = zip_.ExtractStreamToStream(&stored);
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->data(), plain_);
    }
}

TEST_F(StreamRunTest, AnAlteredHeaderCrcLeavesTheMemoryStreamEmpty) {
    // The literal keeps its zero byte because its size comes from the array, giving 2 header
    // bytes. Four more are reserved and filled below at offset 2.
    QByteArray bytes = QByteArrayLiteral("\x02\x00") + QByteArray(4, '\0') + plain_;
    // Flipping the lowest bit makes the CRC wrong for sure while the data stays intact, so the
    // header alone causes the refusal.
    qToLittleEndian<quint32>(crcOf(plain_) ^ 1, bytes.data() + 2);
    QBuffer stored;
    stored.setData(bytes);
    stored.open(QIODevice::ReadOnly);
    EXPECT_EQ(zip_.ExtractStreamToStream(&stored), nullptr);
    EXPECT_EQ(zip_.ErrCode(), 11061);
    EXPECT_TRUE(zip_.GetZipStream()->data().isEmpty());
}

TEST_F(StreamRunTest, PackingRefusesWhatItCannotDoAndEmptiesTheMemoryStream) {
    QBuffer empty;
    empty.open(QIODevice::ReadOnly);
    QBuffer input;
    input.setData(plain_);
    input.open(QIODevice::ReadOnly);
    const struct {
        const char* name;
        QIODevice* stream;
        bool encrypt;
        int code;
    } rows[] = {
        {"the memory stream itself", zip_.GetZipStream(), false, 10306},
        {"an empty stream", &empty, false, 10301},
        {"no stream", nullptr, false, 10301},
        {"encryption", &input, true, 11062},
    };
    // A password is set so that the encryption row is refused for encrypting itself and not for
    // lacking a password.
    zip_.SetPassword(QStringLiteral("pw"));
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Refilled for each row, so the final emptiness check shows that the call cleared it. In
        // the first row the memory stream is therefore not empty when it is passed, and 10306
        // comes from its identity.
        fillZipStream("left over");
        zip_.SetAddOptions(row.encrypt ? TZAAddOpts{TZAAddOptsEnum::AddEncrypt} : TZAAddOpts{});
        EXPECT_EQ(zip_.AddStreamToStream(row.stream), nullptr);
        EXPECT_EQ(zip_.ErrCode(), row.code);
        EXPECT_TRUE(zip_.GetZipStream()->data().isEmpty());
    }
    EXPECT_EQ(script_->runs, 0);
}

TEST_F(StreamRunTest, AFailedRunLeavesNoHalfStream) {
    QBuffer input;
    input.setData(plain_);
    input.open(QIODevice::ReadOnly);
    // A negative engine result is turned into 11648 plus its positive number, here 11671.
    script_->result = -23;
    EXPECT_EQ(zip_.AddStreamToStream(&input), nullptr);
    EXPECT_EQ(zip_.ErrCode(), 11648 + 23);
    EXPECT_TRUE(zip_.GetZipStream()->data().isEmpty());
}

TEST_F(StreamRunTest, AnEmptyOrMissingPackedStreamGivesNothingQuietly) {
    QBuffer empty;
    empty.open(QIODevice::ReadOnly);
    // The casts give both list elements the same type, which the loop needs to deduce it.
    for (QIODevice* stream : {static_cast<QIODevice*>(&empty), static_cast<QIODevice*>(nullptr)}) {
        fillZipStream("left over");
        EXPECT_EQ(zip_.ExtractStreamToStream(stream), nullptr);
        // Unlike packing, which answers 10301 for the same two inputs, expanding nothing is no
        // error.
        EXPECT_EQ(zip_.ErrCode(), 0);
        EXPECT_TRUE(zip_.GetZipStream()->data().isEmpty());
    }
    EXPECT_EQ(script_->runs, 0);
}

// Uses no fixture, so the fresh data folder holds no engine for the loader to find.
TEST(StreamRunWithoutEngineTest, AMissingEngineShowsOneBox) {
    testing_support::TempDataFolder data;
    testing_support::ScriptedZipDialogs dialogs;
    for (const bool expand : {false, true}) {
        SCOPED_TRACE(expand);
        // One answer is queued for each round, matching the one box that the round is expected to
        // show.
        dialogs.answer(1);
        TZipArchiver component;
        QBuffer input;
        input.setData("x");
        input.open(QIODevice::ReadOnly);
        QBuffer output;
        output.open(QIODevice::ReadWrite);
        D method = D::zdDeflate;
        quint32 crc = 0;
        // The dialogs live across both rounds, so the box is counted against the number shown
        // before the call.
        const std::size_t shown = dialogs.shown().size();
        const int code = expand ? component.Undeflate(&output, &input, -1, method, crc)
                                : component.Deflate(&output, &input, -1, method, crc);
        EXPECT_EQ(code, 10650);
        EXPECT_EQ(dialogs.shown().size(), shown + 1);
    }
}

}  // namespace
