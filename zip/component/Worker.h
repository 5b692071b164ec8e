#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

#include "zip/component/WAux.h"
#include "zip/operations/OperationTypes.h"

namespace zip {

class TZAIRec;
class TZAZipCopy;
class TZAZipFile;

inline constexpr int kZipIdSkippingNotAllowed = 10131;
inline constexpr int kZipIdErrorException = 10130;
inline constexpr int kZipIdSameArchive = 10180;
inline constexpr int kZipIdOverwriteQuestion = 10181;
inline constexpr int kZipIdNoDestination = 10187;
inline constexpr int kZipIdWildcardName = 10307;
inline constexpr int kZipIdNothingToDo = 10320;
inline constexpr int kZipIdInternalError = 10322;
inline constexpr int kZipIdNothingToDelete = 10401;
inline constexpr int kZipIdCreateOutput = 11009;
inline constexpr int kZipOverwriteContext = 0x13271E;

// The layer of the operation object that works on an archive without the engine: it lists,
// deletes, renames and changes entries, writes the archive comment and merges archives. Every
// change builds a whole new archive beside the old one and renames it into place.
class TZAWorker : public TZAWAux {
public:
    explicit TZAWorker(ZipCoreOwner& owner);
    ~TZAWorker() override;

    void StartUp() override;
    void Clear() override;
    // Reads the archive's directory again.
    void List();

    void Delete() override;
    int ForEach(const TZAForEachFunction& function, void* userData) override;
    int ChangeFileDetails(const TZAChangeFunction& function, void* userData) override;
    void Rename(const std::vector<TZARenameRec>& items, quint32 dateTime,
                TZARenameOpts options) override;
    void AddZippedFiles(TZACore& source, TZAMergeOpts options) override;
    void CopyZippedFiles(TCustomZipArchiver* destination, bool deleteFromSource,
                         TZAMergeOpts options) override;
    void WriteComment(const QByteArray& comment) override { SetZipComment(comment); }
    void SetZipComment(const QByteArray& comment);

    // The archive to change; an ".EXE" one takes the prepared stub, so that a rewrite keeps the
    // program in front.
    TZAZipFile& PrepareZip(bool mustBeLoaded, bool checkCancelled);
    // Writes the selected entries (all with `all`) into a copy and puts it in the archive's
    // place; the number written. A count other than `expected` (unless negative) raises 10322.
    int Rewrite(TZAZipFile& archive, int expected, bool all);
    // 0 or a negative message id.
    int WriteBack(TZAZipCopy& copy);
    int ReplaceSingle(TZAZipCopy& copy);
    bool IsDetachedSFXArchive(const QString& name);
    // Whether the file `name` may be written, or replaced by a file written beside it.
    static bool CanWrite(const QString& name);
    // Raises unless the archive can be a merge's source.
    void CheckSource(const TZAZipFile* archive);
    // Deletes the entries whose selected bit is set; the include list receives their names.
    void DeleteSelected(TZAZipFile& archive);
    // Removes every file the archive is made of (to the trash when allowed) and a link the
    // caller named it by; raises 11055 when one stays.
    void EraseWholeArchive(TZAZipFile& archive);
    int RenameEntry(TZADirRec& record, const std::vector<TZARenameRec>& items, quint32 dateTime,
                    TZARenameOpts options);

protected:
    // Selects from the include and exclude lists, empties both and enters the skipped specs
    // in the exclude list; the number of entries selected, or -1 when a skip report stopped.
    int SelectFromLists(TZAZipFile& archive);
    // Entries whose selected bit is set: a spec matching an entry twice counts it once.
    static int CountSelected(const TZAZipFile& archive);

private:
    void mergeFrom(TZAWorker& source, TZAMergeOpts options);
    void writeComment(const QByteArray& comment);
    bool overwrites(const TZAIRec& sourceEntry, const TZAIRec& destinationEntry,
                    TZAMergeOpts options);

    // The new name the entry being renamed refused; empty when it refused no name.
    QString refusedName_;
};

}  // namespace zip
