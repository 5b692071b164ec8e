#pragma once

#include <functional>

class QObject;

// Handlers of user-defined conversions. The sender is the value or transformation that asks;
// the handler fills ConvertedValue, which arrives holding the starting value.
using TConversionToEcuEvent =
    std::function<void(QObject* Sender, double UserValue, int& ConvertedValue)>;
using TConversionToEcuEventIndex =
    std::function<void(QObject* Sender, double UserValue, int& ConvertedValue, int Index)>;
using TConversionToUserEvent =
    std::function<void(QObject* Sender, int EcuValue, double& ConvertedValue)>;
using TConversionToUserEventIndex =
    std::function<void(QObject* Sender, int EcuValue, double& ConvertedValue, int Index)>;
