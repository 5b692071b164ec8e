#pragma once

#include <gtest/gtest.h>

#include <QFile>
#include <variant>

#include "runtime/protozul/scenario/Scenario.h"

// A scenario of the demo data folder, as a new user runs it with run.sh --scenario.
inline protozul::Profile shippedScenario(const char* name) {
    QFile file(QStringLiteral(VELMOR_TEST_DEMO_DATA_DIR "/Scenarios/%1.json").arg(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    auto parsed = protozul::parseScenario(file.readAll().toStdString());
    EXPECT_TRUE(std::holds_alternative<protozul::Profile>(parsed)) << name;
    return std::holds_alternative<protozul::Profile>(parsed) ? std::get<protozul::Profile>(parsed)
                                                             : protozul::Profile{};
}
