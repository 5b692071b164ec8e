/*
 * Answers a zip dialog request by running one modal TZipDialogBox, handing back the typed password
 * only when the result is OK.
 */
#include "controls/zip/QtZipDialogPresenter.h"

#include <QApplication>

#include "controls/zip/TZipDialogBox.h"

zip::ZipDialogAnswer QtZipDialogPresenter::show(const zip::ZipDialogRequest& request) {
    TZipDialogBox box(QApplication::activeWindow(), request.context);
    box.Build(request.title, request.text, request.buttons);
    const int result = box.ShowModal();
    return {result, result == zip::kZipResultOk ? box.PwdText() : QString()};
}
