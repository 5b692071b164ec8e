// Compiled with the engine headers' include path only: a Qt or platform include in one of them
// breaks the build here.
#include "zip/engine/CodePage437.h"
#include "zip/engine/Crc32.h"
#include "zip/engine/EntryText.h"
#include "zip/engine/FileSpecMatch.h"
#include "zip/engine/ProcessUmask.h"
#include "zip/engine/TraditionalCipher.h"
#include "zip/engine/TrashEntry.h"
#include "zip/engine/Utf8.h"
#include "zip/engine/ZipEngineAbi.h"

static_assert(zip::engine::cp437::decode(0x81) == u'\u00FC');
static_assert(zip::engine::upperCase(u'\u00E9') == u'\u00C9');
static_assert(zip::engine::UTF8SeqLen(0xC3) == 2);
