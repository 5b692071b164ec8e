#pragma once

#include <QString>
#include <QtGlobal>

namespace zip {

class ReadHandle;

// Flags of QueryZip.
enum QueryZipFlag : int {
    kQzProgram = 0x1,         // starts with "MZ"
    kQzLocalHeader = 0x2,     // starts with a local header
    kQzSpanMarker = 0x4,      // starts with the spanning marker
    kQzCentralHeader = 0x8,   // starts with a central header
    kQzCommentInside = 0x10,  // the end record's comment ends inside the file
    kQzLocalFound = 0x20,     // the directory's first entry leads to a local header
    kQzCentralFound = 0x40,   // a central header stands at the directory offset
    kQzEndRecord = 0x80,
    kQzZip64 = 0x100,
    kQzTrailing = 0x400,  // bytes follow the end record's comment
    kQzFirstPart = 0x800,
};

// What the file `name` holds, as QueryZipFlag bits; -7 when it cannot be read. A leading "|"
// skips the check of the directory. Never throws.
int QueryZip(const QString& name);
// kQzCentralFound (and kQzLocalFound when its local header is found) for the directory at
// `offset` of part `part`; 0 when there is none; -5 for a damaged Zip64 field.
int ProbeCentral(ReadHandle& file, int part, qint64 offset);
// The end of the i386 program image that the file starts with; 0 when it is none or claims to
// reach past the file's end.
qint64 ImageEnd(ReadHandle& file);
// The kind of self-extractor records behind the program image (1, 17, 20, 2065, 2068), 0 for
// no image, -7 for damaged records; `stubLength` becomes the offset of the archive data and
// `archiveName` the archive's name (a file name only, never a folder).
int ReadStubHeader(ReadHandle& file, QString& archiveName, qint64& stubLength);
// ReadStubHeader on a file named "*.exe"; 0 for any other name.
int CheckSFXStub(const QString& name, QString& archiveName, qint64& stubLength);

}  // namespace zip
