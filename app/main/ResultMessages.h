#pragma once

#include <QString>

class TextSource;

namespace app {

// How the main window reports a device operation's result code.
struct ResultReaction {
    enum class Kind {
        Nothing,
        // A stop box with `text`.
        Box,
        // Status panel 1 shows "Unknown".
        UnknownModule,
        // The module answers as an OBD emulator: its identity line.
        EmuObdLine,
        // A stop box with `text`, then status panel 1 is cleared.
        NoModuleAnswers,
    };
    Kind kind = Kind::Nothing;
    QString text;
};

ResultReaction resultReaction(int code, TextSource& texts);

}  // namespace app
