/*
 * Shows the program's message, file, printer and colour dialogs with Qt's own. Each call picks an
 * owner window, sets up the Qt dialog from the request, runs it modally and turns the outcome into
 * the program's types. A dismissed dialog gives the declining answer, false or no value, so
 * callers need not know Qt's result codes.
 */
#include "platform/gui/QtDialogs.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QMainWindow>
#include <QMessageBox>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <algorithm>
#include <memory>
#include <vector>

#include "platform/files/FileFilter.h"
#include "platform/gui/ColourConversion.h"

namespace platform::gui {

namespace {

QMessageBox::Icon qtIcon(MessageIcon icon) {
    switch (icon) {
        case MessageIcon::Stop:
            return QMessageBox::Critical;
        case MessageIcon::Exclamation:
            return QMessageBox::Warning;
        case MessageIcon::Information:
            return QMessageBox::Information;
        case MessageIcon::Question:
            return QMessageBox::Question;
        case MessageIcon::None:
            // Listed instead of a default label, so that a compiler can warn when an icon added to
            // the enum is not handled here.
            break;
    }
    return QMessageBox::NoIcon;
}

// The window a dialog belongs to: the active one, else the program's main window, as the class
// library gave every box an owner even while no window of the program was active (a box shown
// while the main window is still coming up). When the dialog is gone the owner is activated
// again, so that its short-cuts work without a click: without a window manager, or with one that
// picks another window, nothing else does.
class DialogOwner {
public:
    DialogOwner() : window_(ownerWindow()) {}
    ~DialogOwner() {
        // The window may have been closed or destroyed while the dialog ran; a hidden one is not
        // activated.
        if (window_ && window_->isVisible())
            window_->activateWindow();
    }
    DialogOwner(const DialogOwner&) = delete;
    DialogOwner& operator=(const DialogOwner&) = delete;

    QWidget* window() const { return window_; }

private:
    static QWidget* ownerWindow() {
        if (QWidget* active = QApplication::activeWindow())
            return active;
        const QWidgetList windows = QApplication::topLevelWidgets();
        const auto main = std::find_if(windows.begin(), windows.end(), [](const QWidget* window) {
            return window->isVisible() && qobject_cast<const QMainWindow*>(window);
        });
        // With no visible main window the dialog simply has no parent.
        return main == windows.end() ? nullptr : *main;
    }

    // Becomes null by itself when the widget is destroyed, which can happen inside the dialog's
    // event loop.
    QPointer<QWidget> window_;
};

struct ButtonChoice {
    QMessageBox::StandardButton button;
    MessageAnswer answer;
};

// The buttons to show, each paired with the answer it stands for. The order matters: message()
// makes the first one the default unless the request names another. The list is never empty, so
// taking its first entry is valid.
std::vector<ButtonChoice> buttonsOf(MessageButtons buttons) {
    using B = QMessageBox;
    using A = MessageAnswer;
    switch (buttons) {
        case MessageButtons::Ok:
            return {{B::Ok, A::Ok}};
        case MessageButtons::OkCancel:
            return {{B::Ok, A::Ok}, {B::Cancel, A::Cancel}};
        case MessageButtons::YesNo:
            return {{B::Yes, A::Yes}, {B::No, A::No}};
        case MessageButtons::YesNoCancel:
            return {{B::Yes, A::Yes}, {B::No, A::No}, {B::Cancel, A::Cancel}};
        case MessageButtons::RetryCancel:
            return {{B::Retry, A::Retry}, {B::Cancel, A::Cancel}};
        case MessageButtons::AbortRetryIgnore:
            return {{B::Abort, A::Abort}, {B::Retry, A::Retry}, {B::Ignore, A::Ignore}};
    }
    // Reached only by a value outside the enum.
    return {{B::Ok, A::Ok}};
}

std::unique_ptr<QFileDialog> fileDialog(QWidget* owner, const FileDialogRequest& request,
                                        QFileDialog::AcceptMode mode) {
    auto dialog = std::make_unique<QFileDialog>(owner, request.caption, request.initialFolder);
    dialog->setAcceptMode(mode);
    dialog->setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile
                                                        : QFileDialog::AnyFile);
    const QStringList filters = qtFileFilters(request.filter);
    if (!filters.isEmpty()) {
        dialog->setNameFilters(filters);
        // The request counts filters from 1. With three filters, 0 is raised to 1 and picks the
        // first, and 7 is lowered to 3 and picks the last.
        const int index = std::clamp(request.filterIndex, 1, int(filters.size()));
        dialog->selectNameFilter(filters[index - 1]);
    }
    // Qt adds this to a typed name that has no extension.
    if (!request.defaultExtension.isEmpty())
        dialog->setDefaultSuffix(request.defaultExtension);
    // Qt's option is the negative one, hence the negation.
    dialog->setOption(QFileDialog::DontConfirmOverwrite, !request.confirmOverwrite);
    if (!request.fileName.isEmpty())
        dialog->selectFile(request.fileName);
    return dialog;
}

std::optional<FileDialogResult> runFileDialog(const FileDialogRequest& request,
                                              QFileDialog::AcceptMode mode) {
    // Declared before the dialog and so destroyed after it: the owner is activated once the dialog
    // is gone.
    const DialogOwner owner;
    const auto dialog = fileDialog(owner.window(), request, mode);
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        return std::nullopt;
    const QStringList filters = dialog->nameFilters();
    const auto index = filters.indexOf(dialog->selectedNameFilter());
    // Counted from 1 again, to match the request: the third filter has index 2 and is reported as
    // 3. A filter that is not in the list, as when none were set, is reported as 1.
    return FileDialogResult{dialog->selectedFiles().front(), index < 0 ? 1 : int(index) + 1};
}

}  // namespace

MessageAnswer QtDialogs::message(const MessageRequest& request) {
    const DialogOwner owner;
    QMessageBox box(qtIcon(request.icon), request.caption, request.text, QMessageBox::NoButton,
                    owner.window());
    const auto choices = buttonsOf(request.buttons);
    for (const ButtonChoice& choice : choices)
        box.addButton(choice.button);
    box.setDefaultButton(choices.front().button);
    for (const ButtonChoice& choice : choices) {
        // A default answer that has no button in this box changes nothing, and the first button
        // stays the default. For Yes/No with a default of No, the second pass moves it from Yes to
        // No.
        if (request.defaultAnswer == choice.answer)
            box.setDefaultButton(choice.button);
    }
    // For a standard button exec() returns the button's own value, so it can be compared with the
    // choices.
    const auto clicked = QMessageBox::StandardButton(box.exec());
    for (const ButtonChoice& choice : choices) {
        if (choice.button == clicked)
            return choice.answer;
    }
    // The result matched no button that was offered, so the box counts as declined.
    return decliningAnswer(request.buttons);
}

std::optional<FileDialogResult> QtDialogs::openFile(const FileDialogRequest& request) {
    return runFileDialog(request, QFileDialog::AcceptOpen);
}

std::optional<FileDialogResult> QtDialogs::saveFile(const FileDialogRequest& request) {
    return runFileDialog(request, QFileDialog::AcceptSave);
}

bool QtDialogs::choosePrinter(QPrinter& printer) {
    const DialogOwner owner;
    // The dialog works on the caller's printer object, so an accepted choice is already in it on
    // return.
    QPrintDialog dialog(&printer, owner.window());
    return dialog.exec() == QDialog::Accepted;
}

std::optional<TColor> QtDialogs::chooseColour(TColor initial) {
    const DialogOwner owner;
    // A system colour is resolved first, so the dialog opens on the shade the user sees.
    // Cancelling gives an invalid colour, which is the only sign of it.
    const QColor chosen = QColorDialog::getColor(toQColor(initial), owner.window());
    if (!chosen.isValid())
        return std::nullopt;
    // Even an unchanged system colour comes back as its plain RGB value.
    return fromQColor(chosen);
}

}  // namespace platform::gui
