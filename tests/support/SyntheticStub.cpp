/*
 * Builds small PE32 images and icon data byte by byte, with no linker or resource compiler.
 * syntheticStub lays out headers, a filler text section and a resource section that ends in the
 * icon image, and sizes the filler so that the whole comes to the requested length. The layout
 * constants, the section sizes and syntheticIconPlace depend on each other: the icon image must
 * remain the last thing in the file. Faults change only single header or tree fields, so the rest
 * stays well formed.
 */
#include "tests/support/SyntheticStub.h"

#include <algorithm>

#include "zip/archive/RecordBytes.h"

namespace testing_support {

namespace {

using zip::put16;
using zip::put32;

constexpr quint32 kPeOffset = 0x80;
constexpr quint32 kHeadersSize = 0x200;
constexpr quint32 kTextRva = 0x1000;
constexpr quint32 kPageSize = 0x1000;
// The resource tree: root, the icons' names, the name's languages, the data entry, the image.
constexpr quint32 kNamesDir = 0x20;
// A directory with one entry takes 16 + 8 = 24 bytes, so tables 0x20 apart do not overlap. The
// data entry takes 16 bytes, which puts the image at 0x70.
constexpr quint32 kLanguagesDir = 0x40;
constexpr quint32 kDataEntry = 0x60;
constexpr quint32 kImageAt = 0x70;
// The high bit of an entry's offset says that it leads to another directory and not to a data
// entry.
constexpr quint32 kSubdirectory = 0x80000000;
constexpr quint32 kIconType = 3;
constexpr quint32 kGroupIconType = 14;

// Overwrites in place; the buffer keeps its length only while the field ends inside it.
void putAt(QByteArray& bytes, qsizetype at, const QByteArray& field) {
    bytes.replace(at, field.size(), field);
}

QByteArray le16(quint32 value) {
    QByteArray bytes;
    put16(bytes, value);
    return bytes;
}

QByteArray le32(quint32 value) {
    QByteArray bytes;
    put32(bytes, value);
    return bytes;
}

// The 14 zero bytes run up to and include the count of named entries; the 1 after them is the
// count of numbered entries.
QByteArray directory(quint32 id, quint32 offset) {
    return QByteArray(14, '\0') + le16(1) + le32(id) + le32(offset);
}

// Bitmap rows are padded to whole 32-bit words: 32 pixels of 4 bits give 16 bytes, 33 pixels of 1
// bit give 8.
int rowBytes(int width, int bits) {
    return ((width * bits + 31) / 32) * 4;
}

QByteArray resourceSection(const SyntheticStubOptions& options, quint32 rsrcRva) {
    const QByteArray image =
        iconImage(options.iconWidth, options.iconHeight, options.iconBits, options.iconFill);
    QByteArray section(kImageAt, '\0');
    const quint32 type = options.fault == StubFault::NoIconType ? kGroupIconType : kIconType;
    putAt(section, 0, directory(type, kSubdirectory | kNamesDir));
    putAt(section, kNamesDir, directory(1, kSubdirectory | kLanguagesDir));
    // For the loop, the language entry leads back to 0x40, the directory it stands in, so a reader
    // that follows it without a limit never reaches data.
    const quint32 language =
        options.fault == StubFault::ResourceLoop ? kSubdirectory | kLanguagesDir : kDataEntry;
    putAt(section, kLanguagesDir, directory(1033, language));
    const quint32 size = options.fault == StubFault::IconDataPastEnd
                             ? 0x10000000u
                             : static_cast<quint32>(image.size());
    // The data entry holds an address relative to the loaded image, unlike the directory entries,
    // whose offsets count from the start of the section. That is why the section must know its own
    // rsrcRva.
    putAt(section, kDataEntry, le32(rsrcRva + kImageAt) + le32(size) + le32(0) + le32(0));
    return section + image;
}

QByteArray sectionHeader(const char* name, quint32 virtualSize, quint32 rva, quint32 rawSize,
                         quint32 rawOffset, quint32 characteristics) {
    QByteArray header(name);
    // The name field is exactly 8 bytes: ".text" gets three zero bytes.
    header.resize(8, '\0');
    header +=
        le32(virtualSize) + le32(rva) + le32(rawSize) + le32(rawOffset) + QByteArray(12, '\0');
    return header + le32(characteristics);
}

// Rounds up to whole pages: 0x1001 becomes 0x2000, while 0x1000 stays as it is.
quint32 pageAligned(quint32 size) {
    return (size + kPageSize - 1) / kPageSize * kPageSize;
}

}  // namespace

QByteArray iconImage(int width, int height, int bits, char fill) {
    const int colours = bits <= 8 ? 1 << bits : 0;
    const int xorSize = rowBytes(width, bits) * height;
    const int andSize = rowBytes(width, 1) * height;
    // The header gives twice the height because the colour rows and the mask rows are counted
    // together. A 32 x 32 icon of 4 bits takes 40 + 64 + 512 + 128 = 744 bytes.
    QByteArray image = le32(40) + le32(width) + le32(2 * height) + le16(1) + le16(bits) + le32(0) +
                       le32(xorSize + andSize) + QByteArray(16, '\0');
    for (int i = 0; i < colours; ++i) {
        // An even grey ramp: with 16 colours the levels go 0, 17, 34 up to 255. The max keeps a
        // one-colour palette from dividing by zero.
        const auto level = static_cast<char>(i * 255 / std::max(1, colours - 1));
        image += QByteArray(3, level) + QByteArray(1, '\0');
    }
    return image + QByteArray(xorSize, fill) + QByteArray(andSize, '\0');
}

QByteArray iconFile(int width, int height, int bits, const QByteArray& image) {
    QByteArray file = le16(0) + le16(1) + le16(1);
    // The width and height are single bytes in which 0 stands for 256. The 22 further down is the
    // image's offset: 6 bytes of file header and 16 of directory entry.
    file += static_cast<char>(width >= 256 ? 0 : width);
    file += static_cast<char>(height >= 256 ? 0 : height);
    file += static_cast<char>(bits < 8 ? 1 << bits : 0);
    file += '\0';
    file += le16(1) + le16(bits) + le32(static_cast<quint32>(image.size())) + le32(22);
    return file + image;
}

QByteArray syntheticStub(const SyntheticStubOptions& options) {
    const qint64 imageLength = options.size - (options.withVersion ? 4 : 0);
    // The section's length does not depend on its address, so it is measured with address 0 before
    // the real one is known.
    const quint32 resourceSize = static_cast<quint32>(resourceSection(options, 0).size());
    // By default 40960 - 4 - 512 - 856 leaves 39588 bytes of text, which fill ten pages, so the
    // resources load at 0xB000. The requested size must leave room for the headers and the
    // resource section.
    const auto textSize = static_cast<quint32>(imageLength - kHeadersSize - resourceSize);
    const quint32 rsrcRva = kTextRva + pageAligned(textSize);
    const quint32 rsrcOffset = kHeadersSize + textSize;

    QByteArray image(kHeadersSize, '\0');
    putAt(image, 0, "MZ");
    putAt(image, 60, le32(kPeOffset));
    putAt(image, 64, "This program cannot be run in DOS mode.");
    // The length is given because the signature contains zero bytes, at which a plain C string
    // would end.
    QByteArray pe("PE\0\0", 4);
    pe += le16(0x14C) + le16(2) + le32(0) + le32(0) + le32(0) + le16(224) + le16(0x010F);
    QByteArray optional(224, '\0');
    putAt(optional, 0, le16(0x10B));
    putAt(optional, 4, le32(textSize));
    putAt(optional, 16, le32(kTextRva));
    putAt(optional, 20, le32(kTextRva));
    putAt(optional, 28, le32(0x400000));
    putAt(optional, 32, le32(kPageSize));
    putAt(optional, 36, le32(kHeadersSize));
    putAt(optional, 40, le16(4));
    putAt(optional, 48, le16(4));
    putAt(optional, 56, le32(rsrcRva + pageAligned(resourceSize)));
    putAt(optional, 60, le32(kHeadersSize));
    putAt(optional, 68, le16(2));
    putAt(optional, 92, le32(16));
    if (options.fault != StubFault::NoResourceTable)
        putAt(optional, 96 + 2 * 8, le32(rsrcRva) + le32(resourceSize));
    // Only the size in the section header grows; the bytes appended below stay the same.
    const quint32 rsrcRawSize =
        options.fault == StubFault::RsrcPastEnd ? resourceSize + 0x100000 : resourceSize;
    pe += optional;
    pe += sectionHeader(".text", textSize, kTextRva, textSize, kHeadersSize, 0x60000020);
    pe += sectionHeader(".rsrc", resourceSize, rsrcRva, rsrcRawSize, rsrcOffset, 0x40000040);
    putAt(image, kPeOffset, pe);

    QByteArray text(textSize, '\xCC');
    image += text + resourceSection(options, rsrcRva);
    // The version bytes come before "MZ", so every offset inside the image counts from behind
    // them.
    return options.withVersion ? le32(options.version) + image : image;
}

StubIconPlace syntheticIconPlace(const SyntheticStubOptions& options) {
    const qint64 imageLength = options.size - (options.withVersion ? 4 : 0);
    const qint64 imageSize =
        iconImage(options.iconWidth, options.iconHeight, options.iconBits, options.iconFill).size();
    // The icon image ends the file, so its offset follows from the two lengths: without version
    // bytes, a 40960-byte stub with the default icon has it at 40960 - 744 = 40216.
    return {imageLength - imageSize, imageSize};
}

QByteArray minimalProgramImage(quint32 rawOffset, quint32 rawSize) {
    QByteArray image = "MZ" + QByteArray(58, '\0') + le32(64);
    image += QByteArray("PE\0\0", 4) + le16(0x14C) + le16(1) + QByteArray(16, '\0');
    image += QByteArray(224, '\0');
    // This section header starts at 64 + 24 + 224 = 312. With the default arguments the section's
    // data runs from 0x200 to 0x300, exactly the end of the image.
    image += QByteArray(16, '\0') + le32(rawSize) + le32(rawOffset) + QByteArray(16, '\0');
    image.append(QByteArray(0x300 - image.size(), '\0'));
    return image;
}

QByteArray settingsHeader(quint32 signature, quint32 size, quint32 options, quint32 overwrite,
                          quint32 style, const QByteArray& block) {
    // Twelve bytes of fields and then the block; size is written as passed and not taken from the
    // block's length.
    return le32(signature) + le16(size) + le16(options) + le16(overwrite) + le16(style) + block;
}

}  // namespace testing_support
