#pragma once

#include <memory>
#include <string>

namespace pugi {
class xml_document;
}

// The largest acquisition a recording can make: two hours of samples at 100 ms in which every
// channel changes every time, with a marker each minute (about 16.6 MB of text).
namespace bench {

std::shared_ptr<pugi::xml_document> buildTwoHours();
// The text of buildTwoHours(), built once.
const std::string& twoHourText();

}  // namespace bench
