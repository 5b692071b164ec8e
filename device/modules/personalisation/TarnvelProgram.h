#pragma once

#include <QString>

// Whether the program runs as the "Tarnvel" kit: its file name, in lower case and without a
// final ".exe", is "tarnvel". Both the edition and the customer code start from this.
bool isTarnvelProgram(const QString& programFilePath);
