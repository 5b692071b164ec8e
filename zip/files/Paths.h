#pragma once

#include <QByteArray>
#include <QString>

// Small path and name helpers of the zip component. Disk paths use "/" and take a trailing "\"
// as a delimiter too; names inside archives keep "\" (SetSlash converts between the two).
namespace zip {

// With `add`: one "/" appended unless the path ends with a delimiter ("" gives "/"); without:
// one trailing delimiter removed.
QString DelimitPath(const QString& path, bool add);
// The folder exists; an empty path counts as existing.
bool DirExists(const QString& path);
// Creates the folder and any missing parents; true when it exists afterwards.
bool ForceDirectory(const QString& path);
// folder + name with exactly one "/" between them; a folder ending with ":" is joined as it is.
QString PathConcat(const QString& folder, const QString& name);
// The file name without folder and extension; a dot inside a folder name is no extension.
QString ExtractNameOfFile(const QString& path);

enum class SlashMode { ToBackslash = 0, ToSlash = 1 };
QString SetSlash(const QString& text, SlashMode mode);

// The last 1-based position before `limit` that holds `ch`; 0 when none.
int LastPos(const QString& text, QChar ch, int limit);
bool EndsWithDelimiter(const QString& text);
bool EndsWithDelimiter(const QByteArray& bytes);
bool HasWild(const QString& text);
// Neither a wildcard nor an alternatives separator.
bool IsPlainName(const QString& text);
// A character that 7-bit ASCII names cannot carry.
bool NeedsUnicode(const QString& text);
bool HasExtendedBytes(const QByteArray& bytes);

// 1900084 gives "1.9.0.0084", with `comma` "1,9,0,84".
QString VersionText(int version, bool comma);

}  // namespace zip
