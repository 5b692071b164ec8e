/*
 * Takes a chosen save path apart into folder and bare name and puts it together again with ".tap".
 * A name read from the module is cleaned separately, before the dialog shows it.
 */
#include "app/configuration/ConfigurationSaveName.h"

namespace app {

ConfigurationSaveName::ConfigurationSaveName(const QString& chosenPath) {
    // Without a "/" the index is -1, so the folder is empty and the name is the whole text.
    const qsizetype slash = chosenPath.lastIndexOf(QLatin1Char('/'));
    folder_ = chosenPath.left(slash + 1);
    name_ = chosenPath.mid(slash + 1);
    // Only the last extension goes: "a.b.tap" leaves "a.b".
    if (const qsizetype dot = name_.lastIndexOf(QLatin1Char('.')); dot >= 0)
        name_.truncate(dot);
}

QString ConfigurationSaveName::path(bool truncate) const {
    return folder_ + (truncate ? name_.left(kMaxNameLength) : name_) + QStringLiteral(".tap");
}

QString proposedSaveName(const QString& configurationName) {
    QString name;
    name.reserve(configurationName.size());
    for (const QChar c : configurationName) {
        const bool separator = c == u'/' || c == u'\\';
        name += separator || c.category() == QChar::Other_Control ? QChar(u'_') : c;
    }
    name.replace(QStringLiteral(".."), QStringLiteral("_"));
    // A single "." passes the replacement above, yet it names the folder itself.
    if (name == QStringLiteral("."))
        return QStringLiteral("_");
    return name;
}

}  // namespace app
