#pragma once

#include <QString>

#include "platform/system/Dialogs.h"

class TextSource;

namespace app {

// How the main window answers the result code of a firmware check before writing anything.
struct FirmwareCheckAnswer {
    enum class Kind {
        // Go on to the writes with the code as it is.
        Program,
        // A Yes/No question: Yes writes as a module that may be programmed, No writes nothing
        // and counts as done.
        Ask,
        // Nothing to write, and nothing to say: done.
        Skip,
        // A message, then the command fails.
        Refuse,
    };
    Kind kind = Kind::Program;
    QString text;
    // Empty for the window's caption.
    QString caption;
    platform::MessageIcon icon = platform::MessageIcon::None;
};

FirmwareCheckAnswer firmwareCheckAnswer(int code, TextSource& texts);

// The refusal of a module that only its maker may update.
inline constexpr char kContactZul[] =
    "Warning: to update this device, you must contact Zul directly";

// "<failure> <code>": a refusal, or a customer code that did not go back into the module.
QString operationFailedText(int code, TextSource& texts);
// "<failure> , code (<code>)": a write that did not go through.
QString programmingFailedText(int code, TextSource& texts);

}  // namespace app
