#pragma once

#include <QString>

class QWidget;

// Loads a configuration into the connected module, from a file or from the standard
// configurations' archive; the loader shows its own messages, over `window`.
class ConfigurationLoader {
public:
    virtual ~ConfigurationLoader() = default;

    virtual void LoadConfiguration(QWidget* window, const QString& fileName,
                                   bool fromStandardArchive) = 0;

protected:
    ConfigurationLoader() = default;
    ConfigurationLoader(const ConfigurationLoader&) = default;
    ConfigurationLoader& operator=(const ConfigurationLoader&) = default;
};
