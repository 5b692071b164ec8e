/*
 * Lets tests run TZACore without a real archive behind it. CoreOwner hands the operation settings
 * and events that a test fills in, and ScriptedOperation overrides the virtual calls with stubs
 * that log a line, keep a little state or return a fixed value. Opening, clearing and extracting
 * also run an optional hook, in which a test can set results or throw. The owner is passed by
 * reference, so declare it before the operation and it will be destroyed after it.
 */
#pragma once

#include <QStringList>
#include <functional>

#include "zip/core/TZACore.h"

namespace testing_support {

// An operation core over settings and events the test fills in.
class CoreOwner final : public zip::ZipCoreOwner {
public:
    // There is no component behind this owner, so an event handler must not dereference a
    // component pointer that comes from here.
    zip::TCustomZipArchiver* component() override { return nullptr; }
    const zip::ZipCoreSettings& coreSettings() const override { return settings; }
    const zip::ZipCoreEvents& coreEvents() const override { return events; }

    // coreSettings() returns a reference to this member, so a change made by the test shows the
    // next time it is called.
    zip::ZipCoreSettings settings;
    zip::ZipCoreEvents events;
};

// The operation object of the higher layers, scripted: records every call as a line and runs the
// test's hooks where the real layers would do their work.
class ScriptedOperation final : public zip::TZACore {
public:
    explicit ScriptedOperation(zip::ZipCoreOwner& owner) : TZACore(owner) {}

    void EncodingChanged(zip::TZAEncodingOpts) override { calls << QStringLiteral("encoding"); }
    void CodePageChanged(int) override { calls << QStringLiteral("codepage"); }
    // The name is stored before the hook runs, so the hook already reads the new one through
    // ArchiveName(). If the hook throws, the name stays changed and DirUpdated() is not reached.
    void ChangeZipName(const QString& name) override {
        calls << QStringLiteral("open ") + name;
        name_ = name;
        if (onOpen)
            onOpen();
        DirUpdated();
    }
    QString ArchiveName() const override { return name_; }
    QByteArray ArchiveComment() const override { return comment_; }
    void WriteComment(const QByteArray& comment) override {
        calls << QStringLiteral("comment ") + QString::fromLatin1(comment);
        comment_ = comment;
    }
    bool ReadAux() override { return false; }
    void TakeAuxFlags(bool, bool) override {}
    int SuccessCnt() const override { return successCnt; }
    // The hook runs before anything is reset. When it throws, the name, the include specs and the
    // stream keep their contents, although the call is already logged.
    void Clear() override {
        calls << QStringLiteral("clear");
        if (onClear)
            onClear();
        name_.clear();
        IncludeSpecs().clear();
        EmptyZipStream();
    }
    void ExtractFileToStream(const QString& name) override {
        calls << QStringLiteral("extract ") + name;
        // Reset before the hook, so a count set ahead of the call is lost. A test that wants a
        // success must set successCnt inside onExtract.
        successCnt = 0;
        if (onExtract)
            onExtract(name);
    }
    void SetDllDirectory(const QString&) override {}
    void SetDllLoaded(bool load) override { loaded_ = load; }
    bool DllLoaded() const override { return loaded_; }
    void SetPassword(const QString& password) override { passwords << password; }
    void SetPasswordReqCount(int) override {}
    void Kill() override { calls << QStringLiteral("kill"); }
    void Delete() override { calls << QStringLiteral("delete"); }
    // The callback is never invoked; zero is returned whatever the operation holds.
    int ForEach(const zip::TZAForEachFunction&, void*) override {
        calls << QStringLiteral("foreach");
        return 0;
    }
    int ChangeFileDetails(const zip::TZAChangeFunction&, void*) override {
        calls << QStringLiteral("change");
        return 0;
    }
    void Rename(const std::vector<zip::TZARenameRec>&, quint32, zip::TZARenameOpts) override {
        calls << QStringLiteral("rename");
    }
    void AddZippedFiles(zip::TZACore&, zip::TZAMergeOpts) override {
        calls << QStringLiteral("merge");
    }
    int ReadSpan(const QString& input, QString&) override {
        calls << QStringLiteral("join ") + input;
        return 0;
    }
    int DoWriteSpan(const QString& input, const QString&, bool) override {
        calls << QStringLiteral("split ") + input;
        return 0;
    }
    int CopyFile(const QString& source, const QString&) override {
        calls << QStringLiteral("copy file ") + source;
        return 0;
    }
    int IsSFXArchive(const QString& name) override {
        calls << QStringLiteral("sfx kind ") + name;
        return 0;
    }
    int DoConvertToSpanSFX(const QString& destination) override {
        calls << QStringLiteral("span sfx ") + destination;
        return 0;
    }
    int DoConvertToSFX(const QString&) override {
        calls << QStringLiteral("sfx");
        return 0;
    }
    int DoConvertToZIP() override {
        calls << QStringLiteral("unsfx");
        return 0;
    }
    void CopyZippedFiles(zip::TCustomZipArchiver*, bool, zip::TZAMergeOpts) override {
        calls << QStringLiteral("copy");
    }

    // Lines stand in call order. Stubs such as ReadAux, SetPassword and SetDllLoaded add no line,
    // so a test comparing the whole list will not notice them.
    QStringList calls;
    QStringList passwords;
    int successCnt = 0;
    // An empty hook is skipped, so a test sets just the ones it needs.
    std::function<void()> onOpen;
    std::function<void()> onClear;
    std::function<void(const QString&)> onExtract;

private:
    QString name_;
    QByteArray comment_;
    bool loaded_ = false;
};

}  // namespace testing_support
