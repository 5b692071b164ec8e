/*
 * Builds a simulated module with known contents and brings a connection to it up to an open link,
 * so that numbers can be tried against it. A test gets a value from number(), configures it and
 * passes it to ready(), which ends its loading and empties the call log. transfers() and
 * singleWrites() filter that same log, so they show what happened after it was last emptied.
 */
#include "tests/support/NumberOnModule.h"

#include <algorithm>

namespace test_module {

protozul::Profile profile(int protocolVersion) {
    using protozul::Parameter;
    protozul::Profile p = protozul::builtInProfile();
    p.protocolVersion = protocolVersion;
    p.parameters[kByte] = Parameter::scalar(1, 0xA7);
    // Raw 0xFFFE reads as 65534 unsigned but as -2 when taken as a signed 16-bit value, so the two
    // readings cannot be confused.
    p.parameters[kSignedWord] = Parameter::scalar(2, 0xFFFE);
    p.parameters[kHighCode] = Parameter::scalar(1, 0x3C);
    p.parameters[kUndefined] = Parameter::notDefined();
    p.parameters[kVector] = Parameter::linear(1, {10, 11, 12, 13});
    p.parameters[kTextVector] = Parameter::linear(1, {65, 66, 67, 0, 68});
    p.parameters[kMatrix] = Parameter::grid(1, 2, 3, {20, 21, 22, 23, 24, 25});
    p.parameters[kHighVector] = Parameter::linear(1, {1, 2, 3});
    protozul::ByteImage image{{std::uint8_t(kImageCode)}, std::vector<std::uint8_t>(64)};
    // With each byte equal to its index, a read at a wrong offset shows in the value: offset 10
    // gives 10.
    for (std::size_t i = 0; i < image.bytes.size(); ++i)
        image.bytes[i] = std::uint8_t(i);
    p.images.push_back(std::move(image));
    return p;
}

}  // namespace test_module

NumberOnModule::NumberOnModule(int protocolVersion)
    : library(test_module::profile(protocolVersion)) {}

void NumberOnModule::SetUp() {
    // Attached before LoadDll() so that the load reaches the simulated library.
    library.attachTo(connection);
    connection.SetDllName(QStringLiteral("ProtoZul.dll"));
    ASSERT_TRUE(connection.LoadDll());
    ProtocolInstance* protocol = connection.instance();
    protocol->SetBaudRate(5);
    DeviceIdentification identification{};
    ASSERT_TRUE(protocol->Identify(identification));
    ASSERT_TRUE(protocol->OpenLink());
    // Drops the calls that identifying and opening the link made, so they do not count as
    // transfers of the test.
    library.log().clear();
}

std::unique_ptr<TZulNumber> NumberOnModule::number(int code, int row, int col) {
    auto value = std::make_unique<TZulNumber>(nullptr, code, row, col);
    value->setObjectName(QStringLiteral("n"));
    value->SetConnection(&connection);
    return value;
}

void NumberOnModule::ready(TZulSerialData& value) {
    value.loaded();
    library.log().clear();
}

std::vector<protozul::Call> NumberOnModule::transfers() {
    using protozul::Operation;
    std::vector<protozul::Call> result;
    for (const protozul::Call& call : library.log().calls()) {
        // Reads and writes of values pass, in log order; other operations fall to the default and
        // are dropped.
        switch (call.operation) {
            case Operation::ReadSingle:
            case Operation::ReadElement:
            case Operation::ReadMatrixElement:
            case Operation::ReadByAddress:
            case Operation::WriteSingle:
            case Operation::WriteElement:
            case Operation::WriteMatrixElement:
            case Operation::WriteByAddress:
            case Operation::WriteBlock:
            case Operation::WriteRow:
                result.push_back(call);
                break;
            default:
                break;
        }
    }
    return result;
}

std::vector<std::int32_t> NumberOnModule::singleWrites() {
    std::vector<std::int32_t> raws;
    for (const protozul::Call& call : transfers())
        if (call.operation == protozul::Operation::WriteSingle && !call.values.empty())
            raws.push_back(call.values.front());
    return raws;
}
