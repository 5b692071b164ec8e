#pragma once

#include <QStringList>

#include "platform/system/WebLinks.h"

namespace testing_support {

// Records the addresses the program opens instead of starting a browser; installs itself while
// it lives.
class WebLinksRecorder final : public platform::WebLinks {
public:
    WebLinksRecorder() : seam_(*this) {}

    void open(const QString& address) override { opened << address; }

    QStringList opened;

private:
    platform::ScopedSeam<platform::WebLinks> seam_;
};

}  // namespace testing_support
