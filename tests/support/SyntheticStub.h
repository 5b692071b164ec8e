#pragma once

#include <QByteArray>
#include <QtGlobal>

// Self-extractor stubs as a test needs them: a PE32 i386 program whose ".rsrc" section holds
// one icon (type 3, name 1, first language), padded like a real extractor, optionally led by the
// 4 version bytes of a stub file, and with faults on request. No extractor code is inside.
namespace testing_support {

enum class StubFault {
    None,
    RsrcPastEnd,      // the ".rsrc" section's raw data reaches past the file's end
    ResourceLoop,     // the icon's language entry names its own directory as a subdirectory
    IconDataPastEnd,  // the icon's data entry claims bytes past the file's end
    NoIconType,       // the resource tree holds no icons
    NoResourceTable,  // the optional header names no resource directory
};

struct SyntheticStubOptions {
    bool withVersion = true;
    quint32 version = 1900000;
    // The whole size, version bytes included.
    qint64 size = 40 * 1024;
    int iconWidth = 32;
    int iconHeight = 32;
    int iconBits = 4;
    // Fills the icon's pixels, so that two stubs' images can be told apart.
    char iconFill = '\x5A';
    StubFault fault = StubFault::None;
};

QByteArray syntheticStub(const SyntheticStubOptions& options = {});

// Where the icon image of a stub built without version bytes lies, and its size.
struct StubIconPlace {
    qint64 offset = 0;
    qint64 size = 0;
};
StubIconPlace syntheticIconPlace(const SyntheticStubOptions& options = {});

// The image bytes of an icon (bitmap header, palette, colour and mask rows) as the stub holds it.
QByteArray iconImage(int width, int height, int bits, char fill);
// A one-image icon file around `image`.
QByteArray iconFile(int width, int height, int bits, const QByteArray& image);

// A minimal i386 program image of one section at `rawOffset` with `rawSize` bytes, 0x300 bytes
// long, without resources.
QByteArray minimalProgramImage(quint32 rawOffset = 0x200, quint32 rawSize = 0x100);

// A settings header as an extractor reads it, with every field as given, however wrong.
QByteArray settingsHeader(quint32 signature, quint32 size, quint32 options, quint32 overwrite,
                          quint32 style, const QByteArray& block);

}  // namespace testing_support
