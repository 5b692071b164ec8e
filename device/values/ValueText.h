#pragma once

#include <QString>
#include <QStringView>
#include <cstdint>
#include <optional>
#include <span>

// Texts of device values in configuration files and in the one-line hex (HCF) form, shared by
// numbers, vectors and matrices.

// A user value as stored in a file, accepted whether "." or "," was written as the decimal
// separator: the first of each becomes ".", then the whole text must be one number (blanks at
// the ends and a sign allowed; no "inf", "nan" or hexadecimal).
bool TryParseUserFloat(QStringView text, double& value);

// Token n (from 0, the kind token included) of an HCF line as a hexadecimal number; a token
// that is not one gives 0. False when the line has fewer than n + 1 tokens. Runs of blanks
// separate like one.
bool GetHexToken(int n, QStringView line, int& value);

namespace device {

// Hexadecimal digits (either case) of a whole token, without prefix, that fit 32 bits; the bit
// pattern as a signed value ("FFFFFFFE" is -2).
std::optional<int> ParseHexToken(QStringView token);

// What remains of an HCF line after its first `count` tokens; each token is taken up to and
// including the first blank after it, or to the end of the line.
QStringView SkipHcfTokens(QStringView line, int count);

// An HCF line: each value as the upper-case hexadecimal of its 32-bit pattern, separated by
// single blanks ({0xF0, 0x40, 0xFF, 1, 1, 60} gives "F0 40 FF 1 1 3C").
QString HcfLine(std::span<const int> tokens);

// Takes values.size() values off the front of `rest`, the values of a vector or matrix line:
// each token ends at the next blank (so two blanks hold an empty token), the last one taken is
// the rest of the line, and an empty token or one past the end of the line is 0. False when a
// token is not hexadecimal or is wider than 32 bits; `values` is then incomplete.
bool TakeHcfValues(QStringView& rest, std::span<int> values);

// The configuration-file key of an element: the key name followed by the element's index, or
// by its two indices joined by "_" ("RifGiri", 3 gives "RifGiri3"; "MAP", 2, 5 gives "MAP2_5").
QString ElementKey(const QString& keyName, int index);
QString ElementKey(const QString& keyName, int first, int second);
// The same key written over `key`. A load makes a key for every element of every value: one key
// reused for the elements of a value keeps its room, where a new key each time allocates.
void SetElementKey(QString& key, const QString& keyName, int index);
void SetElementKey(QString& key, const QString& keyName, int first, int second);

}  // namespace device
