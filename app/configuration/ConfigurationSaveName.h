#pragma once

#include <QString>

namespace app {

// The file that saving a configuration to a chosen path writes. The module keeps the file's name
// as its configuration name, in at most kMaxNameLength characters, so a longer name is cut once
// the user agrees.
class ConfigurationSaveName {
public:
    static constexpr int kMaxNameLength = 40;

    explicit ConfigurationSaveName(const QString& chosenPath);

    // The name without its extension is longer than the module keeps.
    bool tooLong() const { return name_.size() > kMaxNameLength; }
    // Folder, name (cut to kMaxNameLength characters with `truncate`) and ".tap".
    QString path(bool truncate) const;

private:
    // Up to and with the last "/"; empty for a bare name.
    QString folder_;
    // Without the last extension, whatever it was.
    QString name_;
};

// The module's configuration name as the save dialog proposes it: a name that comes from the
// module must not lead the save outside the configuration folder, so folder separators, ".." and
// control characters each become "_". What the user types in the dialog is not touched.
QString proposedSaveName(const QString& configurationName);

}  // namespace app
