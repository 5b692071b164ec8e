/*
 * Builds the component's exceptions: the factories bring a message id to its positive form, pair
 * it with its text and pass both to the one protected constructor.
 */
#include "zip/component/EZipArchiver.h"

#include "zip/text/ZipMessages.h"

namespace zip {

int normaliseZipId(int id) {
    // -11049 becomes 11049, while 10128 and -5 lie outside the range and stay.
    return id >= -11603 && id <= -10096 ? -id : id;
}

// The UTF-8 bytes are kept beside the text because what() returns a pointer into them.
EZipArchiver::EZipArchiver(int id, const QString& message, bool display)
    : message_(message), utf8_(message.toUtf8()), id_(id), display_(display) {}

EZipArchiver EZipArchiver::fromText(const QString& text, bool display) {
    return EZipArchiver(kZipIdUnknownError, text, display);
}

EZipArchiver EZipArchiver::fromId(int id, bool display) {
    const int normalised = normaliseZipId(id);
    return EZipArchiver(normalised, LoadZipStr(normalised), display);
}

EZipArchiver EZipArchiver::formatted(int id, std::initializer_list<ZipArg> args) {
    const int normalised = normaliseZipId(id);
    return EZipArchiver(normalised, ZipFormat(LoadZipStr(normalised), args), true);
}

EZipArchiver EZipArchiver::withMessage(int id, const QString& message, bool display) {
    return EZipArchiver(normaliseZipId(id), message, display);
}

EZipAbort::EZipAbort() : EZipArchiver(kZipIdUserAbort, LoadZipStr(kZipIdUserAbort), false) {}

}  // namespace zip
