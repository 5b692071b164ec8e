/*
 * Answers the program's dialogs from a queue that the test fills in advance. The answer methods
 * append steps, and a dialog request first records itself and then takes its answer through
 * next(), which compares the kind at the front of the queue. The kind also tells which alternative
 * of the answer variant is held, so both have to be pushed as a matching pair. The object replaces
 * the installed dialogs on construction and puts the earlier ones back on destruction, so nested
 * instances must end in reverse order.
 */
#include "tests/support/ScriptedDialogs.h"

#include <gtest/gtest.h>

#include <QPrinter>

namespace testing_support {

using namespace platform;

namespace {

const char* kindName(ScriptedDialogs::Kind kind) {
    switch (kind) {
        case ScriptedDialogs::Kind::Message:
            return "message";
        case ScriptedDialogs::Kind::OpenFile:
            return "open-file dialog";
        case ScriptedDialogs::Kind::SaveFile:
            return "save-file dialog";
        case ScriptedDialogs::Kind::Printer:
            return "print dialog";
        case ScriptedDialogs::Kind::Colour:
            return "colour dialog";
    }
    // Reached just for a value outside the enumerators; without it the function would run off its
    // end.
    return "dialog";
}

}  // namespace

ScriptedDialogs::ScriptedDialogs() : previous_(Seam<Dialogs>::install(this)) {}

ScriptedDialogs::~ScriptedDialogs() {
    Seam<Dialogs>::install(previous_);
    // ADD_FAILURE does not stop the loop, so every leftover answer is reported by its kind.
    for (const Step& step : script_)
        ADD_FAILURE() << "scripted " << kindName(step.kind) << " was never shown";
}

ScriptedDialogs& ScriptedDialogs::answerMessage(MessageAnswer answer) {
    script_.push_back({Kind::Message, answer});
    return *this;
}

ScriptedDialogs& ScriptedDialogs::answerOpenFile(std::optional<QString> path) {
    // Open and save answers hold the same variant type, so the kind alone keeps them apart.
    script_.push_back({Kind::OpenFile, std::move(path)});
    return *this;
}

ScriptedDialogs& ScriptedDialogs::answerSaveFile(std::optional<QString> path) {
    script_.push_back({Kind::SaveFile, std::move(path)});
    return *this;
}

ScriptedDialogs& ScriptedDialogs::answerPrinter(bool accept, int copies, QString pdfFile) {
    script_.push_back({Kind::Printer, PrinterAnswer{accept, copies, std::move(pdfFile)}});
    return *this;
}

ScriptedDialogs& ScriptedDialogs::answerColour(std::optional<TColor> colour) {
    script_.push_back({Kind::Colour, colour});
    return *this;
}

std::optional<ScriptedDialogs::Answer> ScriptedDialogs::next(Kind kind,
                                                             const QString& description) {
    if (script_.empty()) {
        ADD_FAILURE() << "unexpected " << kindName(kind) << ": " << description.toStdString();
        return std::nullopt;
    }
    // A mismatch leaves the front answer in the queue. With an open-file answer scripted, an
    // unexpected message fails the test and is declined, and a later open-file dialog still gets
    // its path.
    if (script_.front().kind != kind) {
        ADD_FAILURE() << "expected a " << kindName(script_.front().kind) << " but a "
                      << kindName(kind) << " was shown: " << description.toStdString();
        return std::nullopt;
    }
    // Copied out before pop_front() destroys the step that holds it.
    Answer answer = script_.front().answer;
    script_.pop_front();
    return answer;
}

MessageAnswer ScriptedDialogs::message(const MessageRequest& request) {
    // Recorded before the script is consulted, so an unexpected dialog also appears in shown().
    shown_.push_back({Kind::Message,
                      request.caption,
                      request.text,
                      request.icon,
                      request.buttons,
                      {},
                      request.defaultAnswer});
    const auto answer = next(Kind::Message, request.caption + QStringLiteral(": ") + request.text);
    // std::get would throw on another alternative; next() has already matched the kind, and
    // answerMessage() stores a MessageAnswer under it.
    return answer ? std::get<MessageAnswer>(*answer) : decliningAnswer(request.buttons);
}

std::optional<FileDialogResult> ScriptedDialogs::fileAnswer(Kind kind,
                                                            const FileDialogRequest& request) {
    shown_.push_back({kind, request.caption, {}, MessageIcon::None, MessageButtons::Ok, request});
    const auto answer = next(kind, request.caption);
    if (!answer)
        return std::nullopt;
    // Two levels of absence meet here: no answer from next() means the test has already failed,
    // while an empty path is a scripted cancel. The caller sees nothing in both cases.
    const auto& path = std::get<std::optional<QString>>(*answer);
    if (!path)
        return std::nullopt;
    return FileDialogResult{*path, request.filterIndex};
}

std::optional<FileDialogResult> ScriptedDialogs::openFile(const FileDialogRequest& request) {
    return fileAnswer(Kind::OpenFile, request);
}

std::optional<FileDialogResult> ScriptedDialogs::saveFile(const FileDialogRequest& request) {
    return fileAnswer(Kind::SaveFile, request);
}

bool ScriptedDialogs::choosePrinter(QPrinter& printer) {
    shown_.push_back({Kind::Printer, {}, {}, MessageIcon::None, MessageButtons::Ok, {}});
    const auto answer = next(Kind::Printer, QStringLiteral("printer"));
    if (!answer)
        return false;
    const auto& chosen = std::get<PrinterAnswer>(*answer);
    if (!chosen.accept)
        return false;
    // The printer is changed just on acceptance, and an empty PDF name leaves its output format
    // and file as the caller set them.
    printer.setCopyCount(chosen.copies);
    if (!chosen.pdfFile.isEmpty()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(chosen.pdfFile);
    }
    return true;
}

// The initial colour is neither used nor recorded. An empty result is a scripted cancel or a
// request that next() refused.
std::optional<TColor> ScriptedDialogs::chooseColour(TColor) {
    shown_.push_back({Kind::Colour, {}, {}, MessageIcon::None, MessageButtons::Ok, {}});
    const auto answer = next(Kind::Colour, QStringLiteral("colour"));
    return answer ? std::get<std::optional<TColor>>(*answer) : std::nullopt;
}

}  // namespace testing_support
