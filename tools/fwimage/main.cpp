// mkfwimage: writes one firmware image, encrypted in the data-file format or plain.

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QStringList>
#include <cstdio>

#include "tools/fwimage/FirmwareImageMaker.h"

namespace {

// The exit code is 2 for whatever goes wrong, whether a bad argument or a failed write.
int fail(const QString& message) {
    std::fprintf(stderr, "mkfwimage: %s\n", qPrintable(message));
    return 2;
}

// Reads a decimal number from 0 to `highest`. An empty text, a negative number, other characters
// or a value too large for unsigned make toUInt report failure, and "0x10" is refused because the
// base is fixed at 10.
std::optional<unsigned> number(const QString& text, unsigned highest) {
    bool ok = false;
    const unsigned value = text.toUInt(&ok, 10);
    if (!ok || value > highest)
        return std::nullopt;
    return value;
}

}  // namespace

// Checks the whole command line before it builds anything, so a bad argument leaves the output
// file untouched. The image text is then made in memory and written in one call.
int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Writes a firmware image of S-records."));
    parser.addHelpOption();
    parser.addOptions({
        {QStringLiteral("fields"),
         QStringLiteral("The eight header fields, comma-separated: version, sub-version, "
                        "customer, device type, sub-type, minimum program version high and low "
                        "byte, personalisation."),
         QStringLiteral("f1,...,f8")},
        {QStringLiteral("s0-records"), QStringLiteral("2 (default) or 3 S0 records."),
         QStringLiteral("n"), QStringLiteral("2")},
        {QStringLiteral("payload"), QStringLiteral("Payload bytes (default 256)."),
         QStringLiteral("bytes"), QStringLiteral("256")},
        {QStringLiteral("seed"), QStringLiteral("What the payload is drawn from (default 1)."),
         QStringLiteral("n"), QStringLiteral("1")},
        {QStringLiteral("address-bytes"),
         QStringLiteral("2 (S1/S9, default), 3 (S2/S8) or 4 (S3/S7)."), QStringLiteral("n"),
         QStringLiteral("2")},
        {QStringLiteral("plain"), QStringLiteral("Write the text unencrypted.")},
        {QStringLiteral("defect"),
         QStringLiteral("For tests: bad-checksum, non-hex-header, one-s0, line-break-in-header "
                        "or no-terminator."),
         QStringLiteral("name"), QStringLiteral("none")},
    });
    parser.addPositionalArgument(QStringLiteral("output"), QStringLiteral("The image file."));
    // Ends the program itself on --help, an unknown option or an option without its value, so the
    // code below sees only options that were parsed.
    parser.process(app);

    const QStringList outputs = parser.positionalArguments();
    if (outputs.size() != 1)
        return fail(QStringLiteral("expected one output file"));

    fwimage::ImageSpec spec;
    // Without --fields the value is empty and splits into one empty entry, so the size check below
    // also makes the option compulsory.
    const QStringList fields = parser.value(QStringLiteral("fields")).split(u',');
    if (fields.size() != 8)
        return fail(QStringLiteral("--fields takes eight numbers"));
    for (qsizetype k = 0; k < fields.size(); ++k) {
        const auto value = number(fields[k].trimmed(), 255);
        if (!value)
            return fail(QStringLiteral("field %1 is not a number from 0 to 255").arg(k + 1));
        // The fields are stored from index 1: the first number goes to fields[1], the eighth to
        // fields[8], and index 0 keeps its zero. The error message above counts from 1 in the same
        // way.
        spec.fields[std::size_t(k + 1)] = std::uint8_t(*value);
    }
    // number checks only the upper limit; the lower limits of the record count and the address
    // width are tested below. The payload may be up to 1048576 bytes, the seed any 32-bit value.
    const auto records = number(parser.value(QStringLiteral("s0-records")), 3);
    const auto payload = number(parser.value(QStringLiteral("payload")), 1u << 20);
    const auto seed = number(parser.value(QStringLiteral("seed")), 0xFFFFFFFFu);
    const auto address = number(parser.value(QStringLiteral("address-bytes")), 4);
    // The option's default, "none", is itself a defect name, so leaving the option out passes the
    // check below like a named defect.
    const auto defect = fwimage::defectNamed(parser.value(QStringLiteral("defect")).toStdString());
    if (!records || *records < 2)
        return fail(QStringLiteral("--s0-records takes 2 or 3"));
    if (!payload || !seed)
        return fail(QStringLiteral("--payload and --seed take numbers"));
    if (!address || *address < 2)
        return fail(QStringLiteral("--address-bytes takes 2, 3 or 4"));
    if (!defect)
        return fail(QStringLiteral("unknown defect"));
    // The optionals may be read from here on, since each was found to hold a value above.
    spec.s0Records = int(*records);
    spec.payloadSize = *payload;
    spec.seed = *seed;
    spec.addressBytes = int(*address);
    spec.defect = *defect;

    QString error;
    if (!fwimage::writeImageFile(outputs.front(), fwimage::imageText(spec),
                                 parser.isSet(QStringLiteral("plain")), error))
        return fail(error);
    return 0;
}
