#pragma once

#include <QByteArrayView>

class ModuleComponents;
class TCustomIniFile;

// Whether `plain`, read into `ini`, is the whole text of a configuration file rather than its
// beginning. The encrypted container holds neither a length nor a check, so a file cut short
// decrypts without a fault into a text cut short, and loading it would give every value the cut
// lost its default.
//
// The rule follows what every save writes: the keys of every value of both modules, whatever
// the connected family, then the installation's customer key; each line ends with CR LF, and an
// empty line closes every section. So a whole text holds the section of every value of `serial`
// and `level` that has file names, and it ends with an empty line and its line end (CR, LF or
// CR LF each: a cut between CR and LF loses nothing). A text cut inside a line, or behind a line
// of the last section, does not end so; one cut behind the empty line that closes a section
// lacks the sections written after it, the level emulator's last of all. Two sections are not
// asked for: the packet
// fields' "DontSave", never written, and "Customer", which a file for any installation may
// leave out (it is never the last one). Any data file renamed ".tap" decrypts into some text
// too, and fails the same rule.
bool isWholeConfiguration(QByteArrayView plain, const TCustomIniFile& ini,
                          const ModuleComponents& serial, const ModuleComponents* level);
