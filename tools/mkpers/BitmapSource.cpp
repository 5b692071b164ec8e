/*
 * Builds the text of a C++ source in three parts: a byte array for each picture, a table joining
 * each name to its array and size, and the function that returns the table. The arrays are
 * numbered by position instead of being named after the pictures, so both loops must run over the
 * same list in the same order.
 */
#include "tools/mkpers/BitmapSource.h"

namespace mkpers {

namespace {

constexpr int kBytesPerLine = 16;

// Octal escapes stop after three digits, so no following character is taken into one.
QByteArray stringLiteral(const QString& text) {
    QByteArray literal = "\"";
    for (const char ch : text.toUtf8()) {
        const auto byte = static_cast<unsigned char>(ch);
        // Quotes and backslashes would end or alter the literal, and question marks could form
        // trigraphs. Other bytes outside printable ASCII are escaped too: "é" becomes \303\251.
        if (byte >= 0x20 && byte < 0x7F && ch != '"' && ch != '\\' && ch != '?')
            literal += ch;
        else
            literal += '\\' + QByteArray::number(byte, 8).rightJustified(3, '0');
    }
    return literal + '"';
}

}  // namespace

QByteArray bitmapSource(const std::vector<NamedPng>& bitmaps) {
    QByteArray source =
        "// Generated at build time by mkpers; edit the drawing, not this file.\n"
        "#include \"runtime/personalisation/EmbeddedBitmaps.h\"\n\n"
        "namespace personalisation {\n\nnamespace {\n";
    for (std::size_t index = 0; index < bitmaps.size(); ++index) {
        source +=
            "\nconstexpr unsigned char kPng" + QByteArray::number(qulonglong(index)) + "[] = {";
        // A picture without bytes would yield an array without elements, which standard C++ does
        // not accept; writeBitmaps turns such pictures away beforehand.
        const QByteArray& png = bitmaps[index].second;
        for (qsizetype at = 0; at < png.size(); ++at) {
            source += at % kBytesPerLine == 0 ? "\n    " : " ";
            // Without the cast, a byte such as 0x89 would be negative where char is signed and
            // come out as a far longer number.
            source += "0x" + QByteArray::number(static_cast<unsigned char>(png[at]), 16) + ',';
        }
        source += "\n};\n";
    }
    source += "\nconstexpr NamedBitmap kBitmaps[] = {\n";
    for (std::size_t index = 0; index < bitmaps.size(); ++index) {
        const QByteArray array = "kPng" + QByteArray::number(qulonglong(index));
        source += "    {" + stringLiteral(bitmaps[index].first) + ", " + array + ", sizeof " +
                  array + "},\n";
    }
    source +=
        "};\n\n}  // namespace\n\n"
        "std::span<const NamedBitmap> embeddedBitmaps() { return kBitmaps; }\n\n"
        "}  // namespace personalisation\n";
    return source;
}

}  // namespace mkpers
