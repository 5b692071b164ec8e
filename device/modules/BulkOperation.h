#pragma once

// Marks a data module's bulk operation (reading all, loading or saving a configuration) for its
// lifetime. Those loops let pending messages run after each component, so the main window's
// timers and posted commands can arrive in the middle; they ask here and leave the module alone.
// Scopes nest; the GUI thread alone opens them.
class BulkOperationScope {
public:
    BulkOperationScope();
    ~BulkOperationScope();
    BulkOperationScope(const BulkOperationScope&) = delete;
    BulkOperationScope& operator=(const BulkOperationScope&) = delete;
};

// Whether a bulk operation of a data module is running.
bool bulkOperationRunning();
