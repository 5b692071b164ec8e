#pragma once

#include <QString>

class ModuleComponents;
class QObject;
class TCustomIniFile;

// Writes every device value of a module's components into a configuration's ini, packet fields
// left out, with progress to `progressWindow`. The names of values that could not be written
// (those meant to be saved) are appended to `failures`, one a line. False when there was one.
bool writeValuesToIni(const ModuleComponents& components, TCustomIniFile& ini, QString& failures,
                      QObject* progressWindow);
