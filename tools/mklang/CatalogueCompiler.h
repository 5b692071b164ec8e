#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <optional>

#include "platform/text/LanguageFile.h"

// The text catalogue is a JSON object whose "LBL" array holds text number k at index k: an object
// whose first member, keyed k, notes what the text is for, followed by one member per language
// code. Language i of `languages` becomes language i of the library.
struct CatalogueCompileResult {
    std::optional<platform::LanguageFile> file;
    QString error;  // names the element at fault
};

CatalogueCompileResult compileCatalogue(QByteArrayView json, const QStringList& languages);
