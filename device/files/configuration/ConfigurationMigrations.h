#pragma once

class TCustomIniFile;

// Brings the keys of files written by earlier versions to today's names and defaults, before the
// values read them.
void migrateConfigurationKeys(TCustomIniFile& ini);
