#pragma once

// The vehicle brands of the demonstration firmware catalogues. They are invented: each is a
// section of a catalogue file and has a 50 x 50 logo in the personalisation library, named by
// the brand in upper case.

#include <array>
#include <string_view>

namespace personalisation {

inline constexpr std::array<std::string_view, 6> kDemoBrands = {
    "Alvora", "Bressan", "Corvel", "Darnsey", "Estrava", "Felmont",
};

inline constexpr int kLogoSize = 50;

}  // namespace personalisation
