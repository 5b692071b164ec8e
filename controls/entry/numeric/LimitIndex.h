#pragma once

namespace controls {

// The indexes the numeric entries' SetLimit and GetLimit take; any other index changes nothing
// and reads 0.
constexpr int kMaxLimit = 1;
constexpr int kMinLimit = 2;

}  // namespace controls
