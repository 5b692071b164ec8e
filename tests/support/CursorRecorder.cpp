/*
 * Puts the recorder in the screen cursor seam, stores the shapes it is given and restores the
 * previous cursor on destruction.
 */
#include "tests/support/CursorRecorder.h"

namespace testing_support {

CursorRecorder::CursorRecorder()
    : previous_(platform::Seam<platform::ScreenCursor>::install(this)) {}

CursorRecorder::~CursorRecorder() {
    platform::Seam<platform::ScreenCursor>::install(previous_);
}

void CursorRecorder::set(platform::CursorShape shape) {
    current_ = shape;
    shapes_.push_back(shape);
}

}  // namespace testing_support
