/*
 * Gives engine tests a component whose engine is a scripted library that records what it was
 * asked. SetUp copies that library under the name the loader looks for, maps it for good and
 * fetches a pointer to its script, through which a test sets results before a run and reads the
 * records after it. The component gets its operator from a factory, so the self-extracting and
 * multi-part steps of an add run can also be answered by the test. Tests therefore set answers
 * first, then call the component, then read the script, the recorded calls and the collected
 * messages.
 */
#pragma once

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <QByteArray>
#include <QFile>
#include <QStringList>
#include <optional>
#include <utility>
#include <vector>

#include "tests/runtime/zipengine/TestArchive.h"
#include "tests/support/ScriptedZipDialogs.h"
#include "tests/support/TempDataFolder.h"
#include "tests/zip/engine/fixtures/RecordingEngine.h"
#include "zip/component/TZipArchiver.h"

namespace testing_support {

// The add run's self-extracting and multi-part work answered as the test chooses and recorded;
// unset, each answers as this build does.
class RecordingAddOperator final : public zip::TZADLLOpr {
public:
    using TZADLLOpr::TZADLLOpr;

    // An empty optional passes the call on to the base class. A set one, even 0, replaces the
    // base's work with this answer.
    std::optional<int> sfxAnswer;
    std::optional<int> spanAnswer;
    std::optional<int> spannedWriteAnswer;
    QStringList calls;

protected:
    int WriteEmptySfx(const QString& archive) override {
        // The call is noted before the choice, so it is recorded whether or not the base does the
        // work.
        calls << QStringLiteral("sfx ") + archive;
        if (!sfxAnswer)
            return TZADLLOpr::WriteEmptySfx(archive);
        // With a chosen answer a file is still left at the archive's path, so the steps after it
        // find something there.
        QFile stub(archive);
        if (stub.open(QIODevice::WriteOnly))
            stub.write("MZ stub");
        return *sfxAnswer;
    }
    int PrepareSpannedAdd(QString& target) override {
        calls << QStringLiteral("span ") + target;
        if (!spanAnswer)
            return TZADLLOpr::PrepareSpannedAdd(target);
        // The target is an in and out parameter: "a.zip" goes on as "a.zip.part". The call was
        // recorded above with the name before this change.
        target += QStringLiteral(".part");
        return *spanAnswer;
    }
    int WriteSpannedFromTemp(const QString& temp, bool merging) override {
        // An entry reads "write <temp> 1" when merging and "write <temp> 0" when not.
        calls << QStringLiteral("write %1 %2").arg(temp).arg(merging ? 1 : 0);
        return spannedWriteAnswer ? *spannedWriteAnswer
                                  : TZADLLOpr::WriteSpannedFromTemp(temp, merging);
    }
};

class RecordingAddArchiver final : public zip::TZipArchiver {
public:
    RecordingAddArchiver()
        : TZipArchiver([](::zip::ZipCoreOwner& owner) {
              // The factory is what makes the cast in recorder() valid: the worker has to be a
              // RecordingAddOperator. A different operator type here needs the same change there.
              return std::make_unique<RecordingAddOperator>(owner);
          }) {}
    RecordingAddOperator& recorder() { return static_cast<RecordingAddOperator&>(worker()); }
};

// The component on the recording engine, placed in a fresh data folder where the loader finds
// it.
class RecordingEngineTest : public ::testing::Test {
protected:
    // A failed ASSERT here ends the setup, and the test body is then not run, so tests may use
    // script_ without a null check.
    void SetUp() override {
        const QString path = data_.filePath(QStringLiteral("ZipEngine190.so"));
        ASSERT_TRUE(QFile::copy(QString::fromLocal8Bit(VELMOR_FAKE_ENGINE_RECORDING), path));
        // Kept mapped for the process: the loader's unloads must not take the script away.
        void* module = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_NODELETE);
        ASSERT_NE(module, nullptr) << dlerror();
        const auto scriptOf =
            reinterpret_cast<fake_engine::ScriptFunction>(dlsym(module, "FakeEngineScript"));
        ASSERT_NE(scriptOf, nullptr);
        // The script lives inside the mapped library, not in this fixture. It is put back to its
        // defaults before the test changes it.
        script_ = scriptOf();
        *script_ = fake_engine::Script{};
        zip_.SetUnattended(true);
        zip_.SetHowToDelete(zip::TZADeleteOpts::htdFinal);
        zip_.events.OnMessage = [this](zip::TCustomZipArchiver*, int code, const QString& text) {
            messages_.push_back({code, text});
        };
    }

    // An archive of stored entries named `names`, each holding its name.
    QString archive(const QString& name, const std::vector<std::string>& names) {
        std::vector<zipengine::TestEntry> entries;
        // The entry's name doubles as its content, so a test can tell from the bytes which entry
        // it holds.
        for (const std::string& entry : names)
            entries.push_back(zipengine::entry(entry, entry, 0));
        const std::string bytes = zipengine::buildArchive(entries);
        data_.writeFile(name, QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
        return data_.filePath(name);
    }

    static QString text(const char16_t* chars) { return QString::fromUtf16(chars); }
    // The engine copies `path` over the archive of a run that adds.
    void replaceWith(const QString& path) {
        // qstrncpy cuts a path that is too long for the script's fixed array and still ends it
        // with a zero.
        qstrncpy(script_->replaceArchive, QFile::encodeName(path).constData(),
                 sizeof script_->replaceArchive);
    }
    void fillZipStream(const QByteArray& bytes) {
        QBuffer* stream = zip_.GetZipStream();
        // QBuffer ignores setData while it is open, so the stream is closed first. Reopening puts
        // the position at 0.
        stream->close();
        stream->setData(bytes);
        stream->open(QIODevice::ReadWrite);
    }

    // Members are destroyed in reverse order, so the component goes before the scripted dialogs
    // and the data folder it works with.
    TempDataFolder data_;
    ScriptedZipDialogs dialogs_;
    fake_engine::Script* script_ = nullptr;
    RecordingAddArchiver zip_;
    std::vector<std::pair<int, QString>> messages_;
};

}  // namespace testing_support
