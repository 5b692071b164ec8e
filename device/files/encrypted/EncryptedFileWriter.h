#pragma once

#include <QByteArrayView>
#include <QString>

#include "platform/files/AtomicFile.h"

// Encrypts `plain` into `path` through a temporary file beside it: plain text never reaches the
// disk, and a failure leaves the previous file as it was.
platform::FileWriteResult saveEncryptedFile(QByteArrayView plain, const QString& path);
