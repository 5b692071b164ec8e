/*
 * Builds a refresher around a hand-driven timer, connects and enables it once the base fixture is
 * set up, and filters the library's call log down to reads.
 */
#include "tests/device/RefresherOnModule.h"

RefresherOnModule::RefresherOnModule(int protocolVersion) : NumberOnModule(protocolVersion) {
    auto manual = std::make_unique<ManualTimer>();
    // Taken before the move: the refresher gets the timer, and this pointer does not keep it
    // alive.
    timer = manual.get();
    refresher = std::make_unique<TDataRefresher>(nullptr, std::move(manual));
}

void RefresherOnModule::SetUp() {
    NumberOnModule::SetUp();
    refresher->SetConnection(&connection);
    refresher->SetEnabled(true);
}

void RefresherOnModule::passAfter(std::chrono::milliseconds elapsed) {
    // The clock moves first, so the tick sees the new time.
    clock.advance(elapsed);
    timer->fire();
}

std::vector<protozul::Call> RefresherOnModule::reads() {
    using protozul::Operation;
    std::vector<protozul::Call> result;
    for (const protozul::Call& call : library.log().calls()) {
        switch (call.operation) {
            case Operation::ReadSingle:
            case Operation::ReadElement:
            case Operation::ReadMatrixElement:
            case Operation::ReadPacket:
                result.push_back(call);
                break;
            default:
                break;
        }
    }
    return result;
}
