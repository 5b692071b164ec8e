/*
 * Counts open scopes, so nested ones keep bulkOperationRunning true until the last closes.
 */
#include "device/modules/BulkOperation.h"

namespace {

int openScopes = 0;

}  // namespace

BulkOperationScope::BulkOperationScope() {
    ++openScopes;
}

BulkOperationScope::~BulkOperationScope() {
    --openScopes;
}

bool bulkOperationRunning() {
    return openScopes > 0;
}
