#pragma once

#include <QString>
#include <functional>

// What the main window registers in the data modules to hear from them. A module calls a
// callback only while it is set.

// A status byte of the module: the switch status, or the level emulator's state.
using TStatusByteEvent = std::function<void(int value)>;
// The busy panel: its text, whether the progress label shows, and whether the panel shows.
using TWaitPanelEvent = std::function<void(const QString& text, bool showProgressLabel, bool on)>;
// The debug label: its text and whether it shows.
using TDebugTextEvent = std::function<void(const QString& text, bool visible)>;
