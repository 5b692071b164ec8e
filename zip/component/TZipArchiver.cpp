/*
 * Passes password and version queries on to the worker, the operation object made for this
 * component. The dialogs run under a CurrentSettings guard instead of a frame; queries that may
 * load the engine go through engineFrame, and those about the loaded engine through engineRead.
 * Answers leave the lambdas through locals, which keep their empty or zero start value when a
 * lambda does not run.
 */
#include "zip/component/TZipArchiver.h"

namespace zip {

namespace {

constexpr int kContextPassword = 10002;

}  // namespace

TMsgDlgBtn TZipArchiver::GetPassword(const QString& caption, const QString& text,
                                     TMsgDlgButtons buttons, QString& password) {
    const TZACore::CurrentSettings current(*worker_);
    return worker_->AskPassword(caption, text, password, buttons, kContextPassword);
}

QString TZipArchiver::GetAddPassword() {
    // The button is dropped here; a caller who must tell which one closed the dialog needs the
    // other overload.
    TMsgDlgBtn button = TMsgDlgBtn::mbCancel;
    return GetAddPassword(button);
}

QString TZipArchiver::GetAddPassword(TMsgDlgBtn& button) {
    const TZACore::CurrentSettings current(*worker_);
    return worker_->GetAddPassword(button);
}

QString TZipArchiver::GetExtrPassword() {
    TMsgDlgBtn button = TMsgDlgBtn::mbCancel;
    return GetExtrPassword(button);
}

QString TZipArchiver::GetExtrPassword(TMsgDlgBtn& button) {
    const TZACore::CurrentSettings current(*worker_);
    return worker_->GetExtrPassword(button);
}

QString TZipArchiver::FullVersionString() {
    QString text;
    engineFrame([&] {
        // True lets the worker load the engine for its version; Dll_Version passes false.
        text = QStringLiteral("ZipArchiver ") + Version() + QStringLiteral(", DLL ") +
               worker_->DllVersionText(true) + QStringLiteral(", Beta");
    });
    return text;
}

QString TZipArchiver::GetDll_Version1(bool load) {
    QString text;
    engineFrame([&] { text = worker_->DllVersionText(load); });
    return text;
}

int TZipArchiver::Dll_Build() {
    int build = 0;
    engineRead([&] { build = worker_->DllPrivVersion(); });
    return build;
}

QString TZipArchiver::Dll_Path() {
    QString path;
    engineRead([&] { path = worker_->DllPath(); });
    return path;
}

QString TZipArchiver::Dll_Version() {
    QString text;
    engineRead([&] { text = worker_->DllVersionText(false); });
    return text;
}

}  // namespace zip
