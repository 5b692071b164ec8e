#pragma once

#include "tests/support/TempDataFolder.h"

// A copy of the demo data folder that the build lays out, as the program's data folder, with
// settings isolated and an English locale: the real start-up as a new user runs it.
class DemoDataFolder : public testing_support::TempDataFolder {
public:
    DemoDataFolder();
    // The program's file, as start-up receives it.
    QString programFile() const { return filePath(QStringLiteral("velmor")); }
};
