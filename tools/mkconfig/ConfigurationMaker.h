#pragma once

#include <QByteArray>
#include <QString>

namespace mkconfig {

// The customer code of every configuration the maker writes: any installation loads it.
inline constexpr int kAnyCustomer = 255;

// Makes a configuration file as the program saves one: both data modules are created offline,
// with their defaults, the keys of `changes` (plain ini text, Windows-1252) are read into their
// values, and every value is written, encrypted, into `target`. False with a reason in `error`
// when a changed key fits no value or the file cannot be written.
bool makeConfiguration(const QByteArray& changes, const QString& target, QString& error);

}  // namespace mkconfig
