/*
 * Supplies the text for a message id. LoadZipStr() asks the selected language's string tables
 * first, falls back to the built-in English table through BuiltInZipStr(), and then lets the
 * ZipStrOverride hook replace what was found. Placeholders are still unfilled in the returned
 * text; putting in arguments is a separate step that ZipFormat() can do. The only changeable state
 * here is the hook: the language selection is kept with the language code, so each call sees the
 * selection in force at that moment.
 */
#include "zip/text/ZipMessages.h"

#include "zip/text/ZipLanguages.h"

namespace zip {

// Empty until an application assigns it. LoadZipStr() runs it synchronously on every call, also
// when a text was already found, so a slow hook slows each message and an exception from it
// reaches the caller of LoadZipStr(). BuiltInZipStr() does not consult it, so a hook can use that
// function to get the English text without being entered again.
ZipStrOverrideHook ZipStrOverride;

namespace {

// One row of the table below. ZipFormat() takes arguments strictly in order, so "Error [%d %s]
// loading %s" needs a number and then two strings. Changing the kind or order of placeholders in a
// text means changing the arguments passed for it as well.
struct BuiltInText {
    quint16 id;
    // A zero-terminated literal with static lifetime, read as UTF-8. Leading and trailing blanks,
    // "&" and "*" are part of the text and are passed on untouched, as in "Enter Password ".
    const char* text;
};

// Ascending by id; the literals are the texts users and callers have always seen, typing slips
// included.
constexpr BuiltInText kTexts[] = {
    {10096, "US: default"},
    {10098, "Language Neutral"},
    {10101, "Fatal Error in DLL: abort exception"},
    {10102, "Error - no zip file specified!"},
    {10103, "Requested memory not available"},
    {10104, "Error - passwords do NOT match\nPassword ignored"},
    {10106, "Exception in Event handler "},
    {10109, "not Active"},
    {10110, "Index (%d) outside range 0..%d"},
    {10111, "Temporary zipfile: %s"},
    {10112, "Busy + %s"},
    {10113, "Exception in Event "},
    {10124, "critical DLL Error %d"},
    {10125, " Unknown error %d"},
    {10126, "Skipped %s %d"},
    {10127, "Copying: %s"},
    {10128, "User Abort"},
    {10130, "Error Exception: "},
    {10131, "Skipping not allowed"},
    {10132, "Zip file was changed!"},
    {10144, "Invalid date/time argument for file: "},
    {10150, "Error - no add password given"},
    {10151, "Error - no extract password given"},
    {10154, "Password"},
    {10155, "Enter Password "},
    {10156, "Confirm Password "},
    {10180, "Source archive is the same as the destination archive!"},
    {10181, "Overwrite file '%s' in '%s' ?"},
    {10182, "Copying a file from '%s' to '%s' failed"},
    {10184, "Error while copying the SFX data"},
    {10187, "No destination specified"},
    {10201, "Seek error reading Zip archive!"},
    {10202, "Unknown error in List() function"},
    {10203, "Warning - Error in zip structure!"},
    {10220, "&Yes"},
    {10221, "&No"},
    {10222, "&OK"},
    {10223, "&Cancel"},
    {10224, "&Abort"},
    {10225, "&Retry"},
    {10226, "&Ignore"},
    {10227, "CancelAll"},
    {10228, "NoToAll"},
    {10229, "YesToAll"},
    {10301, "Error - no files to zip!"},
    {10302, "Unattended action not possible without a password"},
    {10304, "Error %.1d occurred during Auto SFX creation."},
    {10306, "Input stream may not be set to the output stream"},
    {10307, "Wildcards are not allowed in Filename or file specification"},
    {10308, "Destination directory '%s' must exist!"},
    {10309, "Invalid Filename"},
    {10310, "Invalid encoding options"},
    {10320, "Nothing to do"},
    {10321, "source and destination on same removable drive"},
    {10322, "Internal error"},
    {10401, "Error - no files selected for deletion"},
    {10502, "Warning - Unattended Extract: possible not all files extracted"},
    {10504, "Extract directory '%s' must exist"},
    {10650, "Failed to load %s"},
    {10652, "Loaded %s"},
    {10653, "Unloaded %s"},
    {10654, "Error [%d %s] loading %s"},
    {10801, "Error: Combined SFX strings unreasonably long!"},
    {10802, "Error: SFX stub '%s' not found!"},
    {10810, "Detached SFX Header too large"},
    {10902, "Error: input file is not an .EXE file"},
    {10906, "Error while browsing resources."},
    {10907, "No resources found in executable."},
    {10908, "Error while reading executable sections."},
    {10909, "No icon resources found in executable."},
    {10910, "No icon found."},
    {10911, "Cannot copy icon."},
    {10912, "No matching icon found."},
    {11001, "Input file does not exist"},
    {11002, "Zip file could not be opened"},
    {11003, "Not a valid drive: %s"},
    {11004, "Drive %s is NOT defined"},
    {11005, "Volume label could not be set"},
    {11006, "Not enough memory to display MsgBox"},
    {11007, "User canceled operation"},
    {11008, "Seek error in input file"},
    {11009, "Creation of output file failed"},
    {11010, "Write error in output file"},
    {11011, "Error while reading the End Of Central Directory"},
    {11012, "Error while reading a local header"},
    {11013, "Error while reading a central header"},
    {11015, "A central header signature is wrong"},
    {11017, "Error while reading a central file name"},
    {11020, "Error while reading/writing a data descriptor area"},
    {11022, "Error while reading a file comment"},
    {11024,
     "UnKnown error in function ReadSpan(), WriteSpan(), ChangeFileDetails() or "
     "CopyZippedFiles()\n"},
    {11025, "Unattended disk spanning not implemented"},
    {11027, "Temporary file could not be created"},
    {11028, "Error while writing a local header"},
    {11029, "Error while writing a central header"},
    {11030, "Error while writing the End Of Central Directory"},
    {11032, "This disk has not enough free space available"},
    {11033, "Please insert last disk"},
    {11034, "Please insert disk volume %.1d of %.1d"},
    {11035, "\nin drive: %s"},
    {11036, "This archive is not a valid Zip archive"},
    {11039, "There is already a file %s\nDo you want to overwrite this file"},
    {11040,
     "ATTENTION: This is previous disk no %d!!!\nAre you sure you want to overwrite the contents"},
    {11046, "Please insert disk volume %.1d"},
    {11047, "Central directory"},
    {11048, "DiskSpanning not supported"},
    {11049, "Unknown Error"},
    {11050, "Last part left as : %s"},
    {11051, "Cannot write to %s"},
    {11052, "Error reading Zip64 field"},
    {11053, "Unsupported zip version"},
    {11054, "Error reading file"},
    {11055, "Error writing file"},
    {11056, "File Error"},
    {11057, "File changed"},
    {11058, "Error reading SFX"},
    {11059, "cannot use drive"},
    {11060, "Local and Central names different : %s"},
    {11061, "CRC error"},
    {11062, "encryption not supported"},
    {11063, "No input stream"},
    {11064, "No output stream"},
    {11065, "File seek error"},
    {11066, "Error copying compressed data"},
    {11067, "File copy error"},
    {11068, "More than 999 parts in multi volume archive"},
    {11069, "This disk is part of a backup set,\nplease insert another disk"},
    {11101, "Erase %s"},
    {11102, "Confirm"},
    {11307, "The combined length of CEH + FileName + FileComment + ExtraData exceeds 65535"},
    {11309, "Duplicate Filename: %s"},
    {11310, "Cannot change details of Excrypted file"},
    {11312, "Cannot change path"},
    {11401, "*Resetting Archive bit"},
    {11402, "*Copying Zip File"},
    {11403, "*SFX"},
    {11404, "*??"},
    {11405, "*Finalising"},
    {11406, "*Copying"},
    {11407, "*Central Directory"},
    {11408, "*Checking"},
    {11409, "*Loading Directory"},
    {11410, "*Joining split zip file"},
    {11411, "*Splitting zip file"},
    {11412, "*Writing zip file"},
    {11413, "*Precalculating CRC"},
    {11450, "Filespec '%s' skipped"},
    {11451, "Cannot open in-use file '%s'"},
    {11452, "not permitted to open '%s'"},
    {11453, "Can not open '%s'"},
    {11454, "no files found"},
    {11455, "size of '%s' changed"},
    {11600, "EraseFloppy - Removing %s"},
    {11601, "EraseFloppy - Deleting %s"},
    {11602, "Trace : GetNewDisk Opening: %s"},
    {11603, "System error: %d"},
    {11604, "Trace: "},
    {11605, "info: "},
    {11648, "Good"},
    {11649, "Cancelled"},
    {11650, "Aborted by User!"},
    {11651, "Callback exception"},
    {11652, "No memory"},
    {11653, "Invalid structure"},
    {11654, "Fatal error"},
    {11655, "Password failed!"},
    {11656, "Password cancelled!"},
    {11657, "Invalid zip structure!"},
    {11658, "No Central directory!"},
    {11659, "Unexpected end of Zip file!"},
    {11660, "Premature end of file!"},
    {11661, "Error opening Zip file!"},
    {11662, "Multi-part Zips not supported!"},
    {11663, "File not found!"},
    {11664, "Internal logic error!"},
    {11665, "Nothing to do!"},
    {11666, "Bad Options specified!"},
    {11667, "Temporary file failure!"},
    {11668, "File not found or no permission!"},
    {11669, "Error reading file!"},
    {11670, "Error creating file!"},
    {11671, "Error writing file!"},
    {11672, "Error seeking in file!"},
    {11673, "Missing or empty zip file!"},
    {11674, "Invalid characters in filename!"},
    {11675, "Error "},
    {11676, "Nothing found"},
    {11677, "Warning: "},
    {11678, "Delete failed"},
    {11679, "Fatal Error - could not import symbol!"},
    {11680, "Skipping: "},
    {11681, "File locked"},
    {11682, "Access denied"},
    {11683, "Duplicate internal name"},
};

}  // namespace

QString BuiltInZipStr(int id) {
    // Higher bits are dropped just as in LanguageZipStr(), so both sources agree on which message
    // is meant: 75637 is 65536 + 10101 and finds the text of 10101.
    const int key = id & 0xFFFF;
    // A shortcut: the table starts at 10096, so smaller keys cannot match. A text added below
    // 10000 would stay unreachable unless this limit were lowered.
    if (key < 10000)
        return {};
    // A linear scan that does not depend on the ascending order. The first row with the id wins,
    // so a second row with the same id would never be returned.
    for (const BuiltInText& entry : kTexts) {
        if (entry.id == key)
            return QString::fromUtf8(entry.text);
    }
    return {};
}

QString LoadZipStr(int id) {
    // With no language selected the data is empty and the lookup returns an empty text at once.
    QString text = LanguageZipStr(currentZipLanguageData(), id);
    // The fallback works per message, so an incomplete translation shows its own texts and English
    // for the rest. An empty string stored in the translation counts as absent too, and cannot be
    // used to blank out a message.
    if (text.isEmpty())
        text = BuiltInZipStr(id);
    // Calling an empty std::function throws std::bad_function_call, so the test is needed.
    if (ZipStrOverride) {
        // The hook works on a copy, so clearing it does not lose the text found. It also runs with
        // an empty text when nothing was found and can supply one. It gets the full id, not just
        // the low 16 bits.
        QString replaced = text;
        ZipStrOverride(id, replaced);
        if (!replaced.isEmpty())
            text = replaced;
    }
    if (!text.isEmpty())
        return text;
    // Reached when translation, table and hook all gave nothing. Without a language or hook, id 5
    // yields "Resource missing for 5". The number is the id as passed in: 65541 is looked up as 5
    // but reported as 65541.
    return QStringLiteral("Resource missing for ") + QString::number(id);
}

}  // namespace zip
