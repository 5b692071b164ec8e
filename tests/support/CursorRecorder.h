/*
 * Takes the place of the screen cursor and remembers both the current shape and the history of
 * shapes that were set.
 */
#pragma once

#include <vector>

#include "platform/system/ScreenCursor.h"

namespace testing_support {

// Records every shape set on the cursor; installs itself while it lives.
class CursorRecorder final : public platform::ScreenCursor {
public:
    CursorRecorder();
    ~CursorRecorder() override;
    CursorRecorder(const CursorRecorder&) = delete;
    CursorRecorder& operator=(const CursorRecorder&) = delete;

    void set(platform::CursorShape shape) override;
    platform::CursorShape shape() const override { return current_; }
    // Setting the same shape twice adds two entries, and the initial Default is not among them.
    const std::vector<platform::CursorShape>& shapes() const { return shapes_; }

private:
    platform::CursorShape current_ = platform::CursorShape::Default;
    std::vector<platform::CursorShape> shapes_;
    platform::ScreenCursor* previous_;
};

}  // namespace testing_support
