#pragma once

#include <QtGlobal>
#include <initializer_list>

namespace zip {

// A set of enumeration values as a bitmask indexed by ordinal: the ordinals cross to the engine
// and into skip reports unchanged.
template <class E>
class EnumSet {
public:
    constexpr EnumSet() = default;
    constexpr EnumSet(std::initializer_list<E> values) {
        for (const E value : values)
            bits_ |= bit(value);
    }
    static constexpr EnumSet fromBits(quint32 bits) {
        EnumSet set;
        set.bits_ = bits;
        return set;
    }
    constexpr bool contains(E value) const { return (bits_ & bit(value)) != 0; }
    constexpr void include(E value) { bits_ |= bit(value); }
    constexpr void exclude(E value) { bits_ &= ~bit(value); }
    constexpr quint32 bits() const { return bits_; }
    constexpr bool empty() const { return bits_ == 0; }
    constexpr bool operator==(const EnumSet&) const = default;

private:
    static constexpr quint32 bit(E value) { return 1u << static_cast<unsigned>(value); }
    quint32 bits_ = 0;
};

}  // namespace zip
