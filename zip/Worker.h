#pragma once

#include "zip/WAux.h"

namespace zip {

// The layer of the operation object that works on an archive without the engine.
class TZAWorker : public TZAWAux {
public:
    explicit TZAWorker(ZipCoreOwner& owner);
    ~TZAWorker() override;

    void StartUp() override;
    void Clear() override;
    // Reads the archive's directory again.
    void List();
};

}  // namespace zip
