/*
 * Stands in for both the page handlers and the configuration loader and turns each call into one
 * line of text, the method's name followed by its recorded arguments. Because both interfaces
 * write to the same list, a test can compare the order of calls across them.
 */
#pragma once

#include <QString>
#include <QStringList>

#include "app/configuration/ConfigurationLoader.h"
#include "app/pages/PageHandlers.h"

// The page handlers and the configuration loader, recording into one list of calls.
class RecordingHandlers final : public PageHandlers, public ConfigurationLoader {
public:
    void ApplyLanguage() override { calls << QStringLiteral("ApplyLanguage"); }
    void CheckBoxCursoriClick() override { calls << QStringLiteral("CheckBoxCursoriClick"); }
    void LearningStatus(int value) override {
        calls << QStringLiteral("LearningStatus %1").arg(value);
    }
    void EmulatorStatus(int value) override {
        calls << QStringLiteral("EmulatorStatus %1").arg(value);
    }
    void PlotLearnedTeeth() override { calls << QStringLiteral("PlotLearnedTeeth"); }
    void ZulCheckBoxNonUsareTrimemrClick() override {
        calls << QStringLiteral("ZulCheckBoxNonUsareTrimemrClick");
    }
    void UpdateRelayControls() override { calls << QStringLiteral("UpdateRelayControls"); }
    void LoadConfiguration(QWidget*, const QString& fileName, bool fromArchive) override {
        // The widget is left out; the flag prints as 1 or 0, so a load from the archive ends in "
        // 1".
        calls << QStringLiteral("LoadConfiguration %1 %2").arg(fileName).arg(fromArchive);
    }

    QStringList calls;
};
