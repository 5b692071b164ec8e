#pragma once

#include <QString>
#include <deque>
#include <optional>
#include <variant>
#include <vector>

#include "platform/system/Dialogs.h"

namespace testing_support {

// The dialogs of a test: it answers from a script, in order, and records every dialog shown.
// A dialog that the script does not expect, or of another kind than the next answer, fails the
// test and is answered with its declining choice; answers left over fail the test at the end.
// Installs itself while it lives.
class ScriptedDialogs final : public platform::Dialogs {
public:
    enum class Kind { Message, OpenFile, SaveFile, Printer, Colour };

    struct Shown {
        Kind kind;
        QString caption;
        QString text;
        platform::MessageIcon icon = platform::MessageIcon::None;
        platform::MessageButtons buttons = platform::MessageButtons::Ok;
        platform::FileDialogRequest file;
        std::optional<platform::MessageAnswer> defaultAnswer = std::nullopt;
    };

    ScriptedDialogs();
    ~ScriptedDialogs() override;
    ScriptedDialogs(const ScriptedDialogs&) = delete;
    ScriptedDialogs& operator=(const ScriptedDialogs&) = delete;

    ScriptedDialogs& answerMessage(platform::MessageAnswer answer);
    // A path chooses it (with the request's filter index); nothing cancels.
    ScriptedDialogs& answerOpenFile(std::optional<QString> path);
    ScriptedDialogs& answerSaveFile(std::optional<QString> path);
    // Accepting may set the copy count and a PDF file that the printer then writes.
    ScriptedDialogs& answerPrinter(bool accept, int copies = 1, QString pdfFile = {});
    ScriptedDialogs& answerColour(std::optional<platform::TColor> colour);

    const std::vector<Shown>& shown() const { return shown_; }
    std::size_t pendingAnswers() const { return script_.size(); }
    // Forgets the remaining answers without failing.
    void clearScript() { script_.clear(); }

    platform::MessageAnswer message(const platform::MessageRequest& request) override;
    std::optional<platform::FileDialogResult> openFile(
        const platform::FileDialogRequest& request) override;
    std::optional<platform::FileDialogResult> saveFile(
        const platform::FileDialogRequest& request) override;
    bool choosePrinter(QPrinter& printer) override;
    std::optional<platform::TColor> chooseColour(platform::TColor initial) override;

private:
    struct PrinterAnswer {
        bool accept;
        int copies;
        QString pdfFile;
    };
    using Answer = std::variant<platform::MessageAnswer, std::optional<QString>, PrinterAnswer,
                                std::optional<platform::TColor>>;
    struct Step {
        Kind kind;
        Answer answer;
    };

    std::optional<Answer> next(Kind kind, const QString& description);
    std::optional<platform::FileDialogResult> fileAnswer(
        Kind kind, const platform::FileDialogRequest& request);

    std::deque<Step> script_;
    std::vector<Shown> shown_;
    platform::Dialogs* previous_;
};

}  // namespace testing_support
