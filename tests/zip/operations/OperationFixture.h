/*
 * Lets tests run archive operations on real files while they steer and count the calls that reach
 * the multi-part and self-extractor layer. The fixture supplies scratch folders, the component
 * creates its own worker and keeps a plain pointer to it, and a test sets answers on that worker
 * before starting an operation. Afterwards it reads the counters, the recorded message codes and
 * the files on disk.
 */
#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>
#include <optional>
#include <ostream>

#include "tests/zip/StoredArchive.h"
#include "zip/archive/ZipFile.h"
#include "zip/component/NoEngineArchiver.h"

namespace testing_support {

// The operation object with the multi-part and self-extractor layer replaced by answers the
// test chooses; unset, each answers as the production layer does.
class SeamWorker final : public zip::NoEngineWorker {
public:
    using NoEngineWorker::NoEngineWorker;

    // An unset answer goes to the base class, an engaged but empty one plays a missing stub, and
    // one with bytes succeeds with 0. The counter rises before the choice, so forwarded calls
    // count too.
    int TakePreparedStub(QByteArray& stub) override {
        ++stubRequests;
        if (!stubAnswer)
            return NoEngineWorker::TakePreparedStub(stub);
        // Assigned before the check, so the caller's stub is emptied in the failing case as well.
        stub = *stubAnswer;
        if (!stub.isEmpty())
            return 0;
        ReportFmtError(zip::kZipIdStubNotFound, false, {QStringLiteral("double")});
        // The message carries the positive identifier and the result its negative, the convention
        // the tests rely on when they look up codes.
        return -zip::kZipIdStubNotFound;
    }
    bool IsDetachedStub(zip::TZAZipFile& archive) override {
        ++detachedQuestions;
        return detachedAnswer ? *detachedAnswer : NoEngineWorker::IsDetachedStub(archive);
    }
    int WriteBackMultiPart(zip::TZAZipCopy& copy) override {
        ++multiPartWrites;
        return multiPartAnswer ? *multiPartAnswer : NoEngineWorker::WriteBackMultiPart(copy);
    }

    // Optional, because an empty array is an answer of its own and must stay distinct from no
    // answer.
    std::optional<QByteArray> stubAnswer;
    std::optional<bool> detachedAnswer;
    std::optional<int> multiPartAnswer;
    int stubRequests = 0;
    int detachedQuestions = 0;
    int multiPartWrites = 0;
};

// The component over that worker, recording its messages and directory updates.
class SeamArchiver final : public zip::TCustomZipArchiver {
public:
    SeamArchiver() {
        // Called from this constructor body because virtual calls reach this class's
        // createOperationObject only once the base constructor has finished.
        AfterConstruction();
        SetUnattended(true);
        // The handlers capture this, so they are tied to this one object. Messages with code 0 are
        // dropped, which leaves codes with the non-zero ones in order of arrival, repeats
        // included.
        events.OnMessage = [this](zip::TCustomZipArchiver*, int code, const QString&) {
            if (code != 0)
                codes << code;
        };
        events.OnDirUpdate = [this](zip::TCustomZipArchiver*) { ++dirUpdates; };
    }
    // Valid only after createOperationObject has run, since worker_ is null until then.
    SeamWorker& worker() { return *worker_; }
    int reported(int code) const { return static_cast<int>(codes.count(code)); }
    QStringList names() const {
        QStringList list;
        for (int index = 0; index < Count(); ++index)
            list << DirEntry(index)->FileName();
        return list;
    }

    QList<int> codes;
    int dirUpdates = 0;

protected:
    std::unique_ptr<zip::TZACore> createOperationObject() override {
        auto worker = std::make_unique<SeamWorker>(*coreOwner());
        // Ownership leaves with the returned pointer; worker_ only observes, so it must be taken
        // before the return moves the object out. A second call would make it point to the newer
        // worker.
        worker_ = worker.get();
        return worker;
    }

private:
    SeamWorker* worker_ = nullptr;
};

}  // namespace testing_support

namespace zip {

// GoogleTest finds this by argument-dependent lookup, so it has to stand in the namespace of
// TZASpecList. A line with text a.txt and value 3 prints as "a.txt" 3; in a failure message.
inline void PrintTo(const TZASpecList& list, std::ostream* out) {
    for (const TZASpecList::Line& line : list)
        *out << '"' << line.text.toStdString() << "\" " << line.value << "; ";
}

}  // namespace zip

namespace testing_support {

// A file that can't be opened reads as empty, the same as a file without bytes.
inline QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A scratch folder for the archives and one for the trash every rewrite sends the old archive
// to.
class OperationTest : public ::testing::Test {
protected:
    OperationTest() {
        // Saved before it is overwritten, so the destructor can put it back. A variable that was
        // unset returns as empty, which the XDG base directory rules treat alike.
        previousTrash_ = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", trash.path().toUtf8());
    }
    ~OperationTest() override { qputenv("XDG_DATA_HOME", previousTrash_); }

    QString path(const QString& name) const { return dir.filePath(name); }
    // Writes the archive and opens it in `zip`.
    void openArchive(SeamArchiver& zip, const QString& name, const QByteArray& bytes) {
        // A failed ASSERT leaves only this helper, and the calling test goes on with its next
        // statement.
        ASSERT_TRUE(zipbytes::writeFile(path(name), bytes));
        zip.SetZipFileName(path(name));
        ASSERT_EQ(zip.ErrCode(), 0);
    }
    QStringList folder() const { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden); }
    // The names a fresh component reads from the file.
    QStringList namesOn(const QString& name) const {
        // A new component has no directory in memory, so the names can only come from the file as
        // it is on disk.
        SeamArchiver fresh;
        fresh.SetZipFileName(path(name));
        return fresh.names();
    }

    QTemporaryDir dir;
    QTemporaryDir trash;

private:
    QByteArray previousTrash_;
};

}  // namespace testing_support
