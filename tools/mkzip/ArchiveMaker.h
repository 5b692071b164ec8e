#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// The project's own archive maker: an archive of named files, made through the zip component's
// own layers, the same bytes for the same inputs.
namespace mkzip {

struct Member {
    QString entryName;
    QString file;
};

struct Options {
    QString archive;
    std::vector<Member> members;
    std::optional<QString> password;
    // "YYYY-MM-DDThh:mm:ss" for every entry; none: 1980-01-01 00:00:00.
    QString date;
    bool store = false;
};

// Empty when `arguments` (without the program name) are well formed, else the complaint.
QString parseArguments(const QStringList& arguments, Options& options);
// Writes the archive; false with `error` set leaves no file behind and the target as it was.
bool makeArchive(const Options& options, QString& error);

}  // namespace mkzip
