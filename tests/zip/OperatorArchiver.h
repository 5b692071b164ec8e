#pragma once

#include "zip/component/TZipArchiver.h"

namespace testing_support {

// The component with its engine, its operation object within a test's reach past the frame.
class OperatorArchiver final : public zip::TZipArchiver {
public:
    using TZipArchiver::worker;
};

}  // namespace testing_support
