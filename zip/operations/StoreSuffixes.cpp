// The suffixes of files the engine stores as they are: compressing them again gains nothing.
#include <utility>

#include "zip/component/TZADLLOpr.h"

namespace zip {

namespace {

using S = TZAAddStoreSuffix;

// In the order the engine receives them. Each value is looked up by its name, never by its
// ordinal: the published enumeration has WMA before WMV, this order the other way round.
constexpr std::pair<S, const char*> kSuffixes[] = {
    {S::assGIF, "gif"},      {S::assPNG, "png"}, {S::assZ, "z"},     {S::assZIP, "zip"},
    {S::assZOO, "zoo"},      {S::assARC, "arc"}, {S::assLZH, "lzh"}, {S::assARJ, "arj"},
    {S::assTAZ, "taz"},      {S::assTGZ, "tgz"}, {S::assLHA, "lha"}, {S::assRAR, "rar"},
    {S::assACE, "ace"},      {S::assCAB, "cab"}, {S::assGZ, "gz"},   {S::assGZIP, "gzip"},
    {S::assJAR, "jar"},      {S::assEXE, "exe"}, {S::assJPG, "jpg"}, {S::assJPEG, "jpeg"},
    {S::ass7ZP, "7zp"},      {S::assMP3, "mp3"}, {S::assWMV, "wmv"}, {S::assWMA, "wma"},
    {S::assDVRMS, "dvr-ms"}, {S::assAVI, "avi"},
};

}  // namespace

QString TZADLLOpr::StoreSuffixList(TZAAddStoreExts set) const {
    QString list;
    for (const auto& [suffix, text] : kSuffixes) {
        if (set.contains(suffix))
            list += u'.' + QString::fromLatin1(text) + u':';
    }
    if (set.contains(S::assEXT))
        list += extraStoreSuffixes_;
    return list;
}

void TZADLLOpr::ParseExtSuffixes(const QString& text) {
    QString list;
    QString items = text;
    items.replace(u';', u',').replace(u':', u',');
    for (const QString& part : items.split(u',')) {
        const QString item = part.trimmed();
        if (item.isEmpty())
            continue;
        list += (item.startsWith(u'.') ? QString() : QStringLiteral(".")) + item + u':';
    }
    extraStoreSuffixes_ = list.toLower();
    if (extraStoreSuffixes_.isEmpty())
        storeSuffixes_.exclude(S::assEXT);
    else
        storeSuffixes_.include(S::assEXT);
}

}  // namespace zip
