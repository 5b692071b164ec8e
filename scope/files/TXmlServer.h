#pragma once

#include <QString>

#include "scope/files/AcquisitionReader.h"

namespace scope {

// Holds what one load read of an acquisition file, from the read at construction until the load
// ends with it. No thread of its own: the load runs on the GUI thread from end to end.
class TXmlServer {
public:
    explicit TXmlServer(const QString& fileName);
    TXmlServer(const TXmlServer&) = delete;
    TXmlServer& operator=(const TXmlServer&) = delete;

    // The read as a whole: the acquisition, or why it could not be read.
    const AcquisitionReadResult& Document() const { return document_; }
    // The acquisition read; meaningless unless Document() says it was read.
    const AcquisitionModel& Root() const { return document_.model; }

private:
    AcquisitionReadResult document_;
};

}  // namespace scope
