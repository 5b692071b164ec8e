#pragma once

#include <cstddef>
#include <optional>
#include <pugixml.hpp>
#include <string>

#include "scope/files/AcquisitionReader.h"

namespace scope {

AcquisitionReadResult AcquisitionFailure(AcquisitionReadError error, std::string reason);

// Reads the children of the document element into a model, one at a time and in document
// order. Reading the document whole and reading it in slices both go through it, so that they
// cannot read the same bytes differently.
class AcquisitionWalk {
public:
    // `bytes` is the size of the text: the model reserves for the most samples it can hold.
    AcquisitionWalk(AcquisitionModel& model, std::size_t bytes);

    // A "time" becomes a sample. The first "Config" and the first "Series" are read at once,
    // since the nodes of a slice do not outlive it; anything else is passed over.
    std::optional<AcquisitionReadResult> visit(const pugi::xml_node& child);
    // After the last child: a fault in "Series", or its absence. A bad sample, found while
    // visiting, counts first wherever "Series" stands.
    std::optional<AcquisitionReadResult> finish();

private:
    AcquisitionModel& model_;
    std::size_t samples_ = 0;
    bool configSeen_ = false;
    bool seriesSeen_ = false;
    std::optional<AcquisitionReadResult> seriesFault_;
};

}  // namespace scope
