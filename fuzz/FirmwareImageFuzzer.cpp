// Arbitrary bytes as the text of a firmware image: the header scan and its decoding, the
// simulated module's record check and its whole acceptance, and the rewrite of an encrypted
// image's first record must end in an answer, never in a read outside the text. Each stage takes
// the text alone, so that further readers of images join the list below.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "device/files/encrypted/DataBlock.h"
#include "device/files/encrypted/EncryptedImageRecord.h"
#include "device/link/protocol/FirmwareImage.h"
#include "runtime/protozul/ImageRecords.h"
#include "runtime/protozul/SimulatedModule.h"

namespace {

void require(bool condition) {
    if (!condition)
        std::abort();
}

void scanHeader(std::string_view text) {
    const firmware::ImageHeader header = firmware::readHeader(text);
    require(header.ok() == (header.status == firmware::HeaderStatus::Ok));
    if (header.recordCount < 2) {
        require(header.status == firmware::HeaderStatus::TooFewRecords);
        return;
    }
    if (header.ok()) {
        require(firmware::decodeFields(header.bytes) == header.fields);
        require(firmware::encodeFields(header.fields, header.bytes[0])[8] == header.bytes[8]);
    }
}

void checkRecords(std::string_view text) {
    for (bool ecuRewrite : {false, true}) {
        const protozul::RecordCheck check = protozul::checkRecords(text, ecuRewrite);
        require(check.dataRecords <= text.size());
    }
}

// The module's acceptance, in programming mode and in normal state, through both entries.
void program(std::string_view text) {
    std::vector<std::uint8_t> block;
    for (int shift = 0; shift < 32; shift += 8)
        block.push_back(std::uint8_t(text.size() >> shift));
    block.insert(block.end(), text.begin(), text.end());
    protozul::SimulatedModule module(protozul::builtInProfile());
    module.SetProgrammingType(5);
    module.ProgramFirmware(block, 32, 0, 0);
    module.EnterProgrammingMode();
    module.ProgramFirmwareAlt(block, 32, 0, 0);
}

// The rewrite keeps the length, and a refused image is left as it was.
void rewriteFirstRecord(std::string_view text) {
    DataBlock block = DataBlock::fromPlain(QByteArrayView(text.data(), qsizetype(text.size())));
    const int result = rewriteEncryptedImageRecord(block);
    require(result == 0 || result == -4 || result == -5);
    require(block.plainSize() == qint32(text.size()));
    if (result != 0)
        require(block.plain() == QByteArrayView(text.data(), qsizetype(text.size())));
}

using Stage = void (*)(std::string_view text);
constexpr Stage kStages[] = {scanHeader, checkRecords, program, rewriteFirstRecord};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A copy of exactly the input's size, so that any read past the text is caught.
    const std::vector<char> exact(data, data + size);
    const std::string_view text(exact.data(), exact.size());
    for (Stage stage : kStages)
        stage(text);
    return 0;
}
