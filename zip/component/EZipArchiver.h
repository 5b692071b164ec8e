#pragma once

#include <QByteArray>
#include <QString>
#include <exception>
#include <initializer_list>

#include "zip/text/ZipFormat.h"

namespace zip {

inline constexpr int kZipIdUnknownError = 11049;
inline constexpr int kZipIdUserAbort = 10128;

// Workers may raise with a negated message id: -11603..-10096 become positive, anything else
// stays as it is.
int normaliseZipId(int id);

// A failure inside the zip component, carrying the message id of its text. The operation frame
// catches it; it never reaches a caller of a public operation.
class EZipArchiver : public std::exception {
public:
    // A bare text, reported as "Unknown Error".
    static EZipArchiver fromText(const QString& text, bool display);
    // The text of `id`.
    static EZipArchiver fromId(int id, bool display);
    // The text of `id` with its placeholders filled; always shown.
    static EZipArchiver formatted(int id, std::initializer_list<ZipArg> args);
    // The text a report already made for `id`, placeholders filled.
    static EZipArchiver withMessage(int id, const QString& message, bool display);

    const char* what() const noexcept override { return utf8_.constData(); }
    const QString& message() const { return message_; }
    int id() const { return id_; }
    bool display() const { return display_; }

protected:
    EZipArchiver(int id, const QString& message, bool display);

private:
    QString message_;
    QByteArray utf8_;
    int id_;
    bool display_;
};

// The user stopped the operation; never shown.
class EZipAbort : public EZipArchiver {
public:
    EZipAbort();
};

}  // namespace zip
