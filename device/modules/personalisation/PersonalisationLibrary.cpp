/*
 * Loads the library file, resolves its two entry points and keeps them as function pointers beside
 * the handle that owns their code. An object leaves `load` only with both pointers set, which is
 * why the accessors use them without a null check.
 */
#include "device/modules/personalisation/PersonalisationLibrary.h"

#include "platform/files/RuntimeLibraryNames.h"

std::unique_ptr<PersonalisationLibrary> PersonalisationLibrary::load(const QString& dllName,
                                                                     QString& error) {
    std::unique_ptr<PersonalisationLibrary> library(new PersonalisationLibrary);
    platform::CodeLibrary& code = library->code_;
    if (!code.load(platform::runtimeFilePath(dllName))) {
        error = code.errorString();
        return nullptr;
    }
    library->getPersFromGuid_ =
        code.resolveAs<TGetPersFromGuid>(personalisation::kGetPersFromGuidExport);
    if (!library->getPersFromGuid_) {
        // The reason is copied out before the return, because `code` is part of the object that
        // the return destroys.
        error = code.errorString();
        return nullptr;
    }
    library->getBitmapPng_ = code.resolveAs<TGetBitmapPng>(personalisation::kGetBitmapPngExport);
    if (!library->getBitmapPng_) {
        error = code.errorString();
        return nullptr;
    }
    return library;
}

GetPersFromGuidFunction PersonalisationLibrary::getPersFromGuid() const {
    return getPersFromGuid_;
}

QByteArray PersonalisationLibrary::bitmap(const QString& name) const {
    std::size_t size = 0;
    const unsigned char* png = getBitmapPng_(name.toUtf8().constData(), &size);
    // A null picture is answered before `size` matters.
    return png ? QByteArray(reinterpret_cast<const char*>(png), qsizetype(size)) : QByteArray();
}
