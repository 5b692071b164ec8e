#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <tuple>

#include "device/link/protocol/ProtocolInstance.h"

namespace protozul {

enum class Direction { Read, Write };

// What a failing transfer answers in place of the module.
struct InjectedAnswer {
    bool result = false;
    std::int32_t status = protocol::kStatusNoAnswer;
};

// Transfers that answer as a test chose instead of as the store would.
class FaultPlan {
public:
    // The next `times` transfers of `code` in `direction`, or every one when `times` is empty.
    void failCode(int code, Direction direction, std::optional<int> times = std::nullopt,
                  InjectedAnswer answer = {});
    // The same for transfers by address.
    void failAddress(std::int32_t address, Direction direction,
                     std::optional<int> times = std::nullopt, InjectedAnswer answer = {});
    // The same for reads of the packet with that code byte. Packets have codes of their own,
    // apart from the parameters'.
    void failPacket(std::uint8_t code, std::optional<int> times = std::nullopt,
                    InjectedAnswer answer = {});
    // After the next `passing` transfers in `direction`, of whatever target, every further one
    // answers `answer`: a module that stops answering part way through.
    void failEveryAfter(Direction direction, int passing, InjectedAnswer answer = {});
    // As failEveryAfter, counting transfers in `direction`; from then on transfers in both
    // directions answer `answer`: a module that falls silent.
    void fallSilentAfter(Direction direction, int passing, InjectedAnswer answer = {});
    void clear() {
        faults_.clear();
        silence_.reset();
    }

    // The injected answer for this transfer, if any; counts it against its fault.
    std::optional<InjectedAnswer> takeForCode(int code, Direction direction);
    std::optional<InjectedAnswer> takeForAddress(std::int32_t address, Direction direction);
    std::optional<InjectedAnswer> takeForPacket(std::uint8_t code);

private:
    enum class Target { Code, Address, Packet };
    using Key = std::tuple<Target, std::int64_t, Direction>;
    struct Fault {
        std::optional<int> remaining;
        InjectedAnswer answer;
    };

    void add(Key key, std::optional<int> times, InjectedAnswer answer);
    std::optional<InjectedAnswer> take(const Key& key);

    struct Silence {
        Direction direction;
        int passing;
        InjectedAnswer answer;
        bool bothDirections = false;
    };

    std::optional<InjectedAnswer> silent(Direction direction);

    std::map<Key, Fault> faults_;
    std::optional<Silence> silence_;
};

}  // namespace protozul
