#pragma once

#include <QByteArray>
#include <QtGlobal>

// The icon of a stub program, found through its resource tree: icons (type 3), name 1, the first
// language. Every offset and size the program states is checked against its bytes.
namespace zip {

inline constexpr int kZipIdNotAnExe = 10902;
inline constexpr int kZipIdBrowsingResources = 10906;
inline constexpr int kZipIdNoResources = 10907;
inline constexpr int kZipIdReadingSections = 10908;
inline constexpr int kZipIdNoIconResources = 10909;
inline constexpr int kZipIdNoIconFound = 10910;
inline constexpr int kZipIdCannotCopyIcon = 10911;
inline constexpr int kZipIdNoMatchingIcon = 10912;

struct IconImagePlace {
    qsizetype offset = 0;
    qsizetype size = 0;
};

// Where the stub's first icon image lies: 0, or a negative message id.
int FindIconImage(const QByteArray& stub, IconImagePlace& place);
// The stub's first icon image as a one-image icon file: 0, or a negative message id.
int StubIcon(const QByteArray& stub, QByteArray& icon);
// Copies the image of `iconFile` that has the width, height, depth and byte size of the stub's
// icon image over it: 0, or a negative message id (10910 for no image of that format).
int ReplaceStubIcon(QByteArray& stub, const QByteArray& iconFile);

}  // namespace zip
