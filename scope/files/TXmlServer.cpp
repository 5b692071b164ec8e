/*
 * Reads the acquisition file once, during construction, and keeps the result.
 */
#include "scope/files/TXmlServer.h"

namespace scope {

TXmlServer::TXmlServer(const QString& fileName) : document_(ReadAcquisitionFile(fileName)) {}

}  // namespace scope
