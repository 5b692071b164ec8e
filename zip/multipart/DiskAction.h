#pragma once

namespace zip {

// What an OnStatusDisk handler answers about the part about to be written; 0 on entry.
enum class TZAZipDiskAction : int {
    zdaOk = 0,
    zdaGoOn = 1,
    zdaReject = 2,
    zdaCancel = 3,
    zdaYesToAll = 4,
};

}  // namespace zip
