#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <functional>
#include <optional>

#include "zip/core/ZipEnums.h"

// The settings header an extractor reads behind its program: 12 bytes of fields, then a block of
// texts, plain or compressed.
namespace zip {

inline constexpr quint32 kSettingsSignature = 0x0C005A44;
inline constexpr quint32 kOlderSettingsSignature = 0x01005A44;
inline constexpr int kZipIdStringsTooLong = 10801;
inline constexpr int kZipIdSfxReadError = 11058;
inline constexpr qsizetype kLongestStringBlock = 4000;

// What the extractor is told; the message without its style prefix.
struct SfxSettings {
    QString caption;
    QString commandLine;
    QString defaultDir;
    QString message;
    QString regFailPath;
    int messageStyle = 0;  // 0, 65 (OK and Cancel) or 36 (Yes and No)
    TSFXOpts options;
    TZAOvrOpts overwrite = TZAOvrOpts::ovrConfirm;
};

// Compresses a block: the compressed bytes and the CRC-32 of the plain ones, or nothing.
using BlockDeflater =
    std::function<std::optional<QByteArray>(const QByteArray& plain, quint32& crc)>;
// Expands a block of `plainSize` bytes: the plain bytes, or nothing.
using BlockInflater =
    std::function<std::optional<QByteArray>(const QByteArray& packed, qsizetype plainSize)>;

// The texts as records in writing order; raises 10801 when they exceed 4000 bytes.
QByteArray SettingsStringBlock(const SfxSettings& settings);
// The header with its block, compressed when that pays and `deflate` succeeds.
QByteArray SettingsHeader(const SfxSettings& settings, const BlockDeflater& deflate);

// Reads the header behind the program image of `stub`: 1 when read, 0 when `stub` is no program
// of a stub's size, -11058 when the header is missing or any field leads outside the stub.
int ReadSettingsHeader(const QByteArray& stub, SfxSettings& settings, const BlockInflater& inflate);

// `program` is a detached extractor's head: a program whose settings header leads to a central
// header.
bool IsDetachedProgram(const QByteArray& program);

// The message as SFXMessage holds it: "1|" for OK and Cancel, "2|" for Yes and No.
QString PrefixedMessage(const QString& message, int style);

}  // namespace zip
