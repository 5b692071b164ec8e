/*
 * Checks that the busy cursor leaves no override behind in Qt, whether it is set directly or
 * through nested CursorOverride guards.
 */
#include <gtest/gtest.h>

#include <QGuiApplication>

#include "platform/gui/QtScreenCursor.h"
#include "platform/system/ScreenCursor.h"

namespace {

using namespace platform;

TEST(ScreenCursor, OverridesDoNotStack) {
    gui::QtScreenCursor cursor;
    ScopedSeam<ScreenCursor> installed(cursor);

    cursor.set(CursorShape::Busy);
    // Qt stacks override cursors, so a second push here would survive the single return to Default
    // and overrideCursor() would not be null.
    cursor.set(CursorShape::Busy);
    EXPECT_EQ(cursor.shape(), CursorShape::Busy);
    cursor.set(CursorShape::Default);
    EXPECT_EQ(cursor.shape(), CursorShape::Default);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST(ScreenCursor, OverrideGuardRestoresTheShapeItFound) {
    gui::QtScreenCursor cursor;
    ScopedSeam<ScreenCursor> installed(cursor);
    {
        CursorOverride busy;
        EXPECT_EQ(cursor.shape(), CursorShape::Busy);
        { CursorOverride alsoBusy; }
        // The inner guard found Busy and must put back Busy, not Default.
        EXPECT_EQ(cursor.shape(), CursorShape::Busy);
    }
    EXPECT_EQ(cursor.shape(), CursorShape::Default);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

}  // namespace
