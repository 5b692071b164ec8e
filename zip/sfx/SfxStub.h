#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QtGlobal>

// Finding the stub a self-extracting archive starts with: a file "ZASFX.BIN" or one that
// SFXPath names, or the resource "ZEResSFX". Either holds a 4-byte version, then the program.
namespace zip {

inline constexpr qint64 kLowestStubVersion = 1900000;
inline constexpr char kStubFileName[] = "ZASFX.BIN";
inline constexpr char kStubResourceName[] = "ZEResSFX";

// A stub counts only when its whole size, version included, lies strictly between these.
inline constexpr qint64 kSmallestStubSize = 30720;
inline constexpr qint64 kLargestStubSize = 102400;
inline bool StubSizeInRange(qint64 size) {
    return size > kSmallestStubSize && size < kLargestStubSize;
}

// The file `sfxPath` leads to: "ZASFX.BIN" appended to a folder; a bare name in the program's
// folder, else in the current folder; a name starting with "." under the program's folder; any
// other name with a folder as it is.
QString StubFilePath(const QString& sfxPath);
// Named with a folder or a leading ".": the user chose that file, a resource does not compete.
bool IsExplicitStubFile(const QString& sfxPath);

// The version of the stub file (its bytes, version included, in `bytes`); -1 when it is missing
// or its size out of range, -5 when it cannot be read.
qint64 LoadFileStub(const QString& sfxPath, QByteArray& bytes, QString& path);
// The version of the resource `name` of type 10 (bytes in `bytes`); -2 when it is missing or its
// size out of range.
qint64 LoadResourceStub(const QString& name, QByteArray& bytes);

// The stub SFXPath chooses: ">name<" that resource alone (">" "<" the default one), else the
// newer of the default resource and the file. Empty when none qualifies; `resourceName` names
// the resource looked for, `trace` says what was found.
struct ChosenStub {
    QByteArray program;  // without the version
    QString resourceName;
    QStringList trace;
};
ChosenStub ChooseStub(const QString& sfxPath);

}  // namespace zip
