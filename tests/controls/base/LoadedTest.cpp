/*
 * Checks that callLoaded() walks a widget tree, calls loaded() once on each base control in
 * creation order, and ends its loading state. Two probe classes append their names to a shared
 * log, which shows both order and repeats.
 */
#include <gtest/gtest.h>

#include <QFrame>
#include <QStringList>
#include <QWidget>
#include <vector>

#include "controls/base/CallLoaded.h"
#include "tests/controls/base/ProbeControl.h"

namespace {

using base_probes::ProbeEdit;

// A base control that holds others, recording into a shared log.
class ProbeFrame : public controls::ControlBase<QFrame> {
public:
    ProbeFrame(QStringList& log, QWidget* parent) : ControlBase(parent), log_(log) {}
    // The base call comes first, so the name is logged after the base class has done its part.
    void loaded() override {
        ControlBase::loaded();
        log_ << objectName();
    }

private:
    QStringList& log_;
};

class LoggedEdit : public ProbeEdit {
public:
    LoggedEdit(QStringList& log, QWidget* parent) : ProbeEdit(parent), log_(log) {}
    void loaded() override {
        ProbeEdit::loaded();
        log_ << objectName();
    }

private:
    QStringList& log_;
};

TEST(CallLoaded, ReachesNestedControlsOnceEachInCreationOrder) {
    QStringList log;
    QWidget root;
    QWidget plain(&root);
    auto* outer = new ProbeFrame(log, &root);
    outer->setObjectName(QStringLiteral("outer"));
    auto* inner = new LoggedEdit(log, &plain);
    inner->setObjectName(QStringLiteral("inner"));
    auto* nested = new LoggedEdit(log, outer);
    nested->setObjectName(QStringLiteral("nested"));
    // Moving a control puts it last among its new parent's children, not in creation order.
    inner->setParent(outer);
    ASSERT_TRUE(outer->isLoading());

    controls::callLoaded(root);
    // The second call must add nothing to the log.
    controls::callLoaded(root);

    EXPECT_EQ(log, QStringList({QStringLiteral("outer"), QStringLiteral("inner"),
                                QStringLiteral("nested")}));
    EXPECT_FALSE(outer->isLoading());
    EXPECT_FALSE(nested->isLoading());
}

}  // namespace
