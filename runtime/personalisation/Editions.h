#pragma once

// The installation identifiers the personalisation library knows: the identifier at index n
// stands for edition n. Edition 0 is the maker's own, edition 1 the "Tarnvel" kit and edition 2
// the third customer's. The build writes one of them into the program folder's "AUTORUN.INF".

#include <array>
#include <string_view>

namespace personalisation {

inline constexpr std::array<std::string_view, 3> kEditionIdentifiers = {
    "3F2A7C91-5E4B-4D8A-9C16-0B7E52A4D3F8",
    "A81C4E07-92D3-4F6B-8E25-7C39B0D1F64A",
    "5D90B3E2-1A7F-4C48-B6D9-E2047A8C153B",
};

}  // namespace personalisation
