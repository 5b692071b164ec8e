#pragma once

#include <QAction>
#include <QObject>
#include <QPointer>
#include <QString>
#include <cstdint>
#include <memory>

#include "device/modules/serial/AcquisitionHook.h"
#include "platform/ProgramVersion.h"
#include "scope/files/AcquisitionWriter.h"
#include "scope/recording/LiveView.h"
#include "scope/recording/RecordedModule.h"

namespace scope {

// Records the live values of every status poll into an acquisition document, at most two hours
// long, and saves it as an ".mlx" file. It holds the start, stop and save actions that the main
// window offers. Times are taken from the platform's monotonic clock, so changing the wall
// clock or passing midnight neither stops a recording early nor keeps it going late.
class AcquisitionRecorder final : public QObject, public device::AcquisitionHook {
    Q_OBJECT

public:
    explicit AcquisitionRecorder(
        RecordedModule& module,
        QString programVersion = QString::fromLatin1(platform::kProgramVersionText),
        QObject* owner = nullptr);
    ~AcquisitionRecorder() override;

    // Starts a recording when the link is open; silent otherwise, and refused while one runs
    // (the running document is kept).
    void ActionStartAcquisizioneExecute(QObject* sender);
    // Ends the recording; with a sender it then asks for a file and saves. Nothing while idle.
    void ActionStopAcquisizioneExecute(QObject* sender);
    // Asks for a file and saves the last document; nothing when there is none.
    void ActionSaveXLMExecute(QObject* sender);

    // One sample of the live values and a pending marker; only while recording.
    void WriteSample();
    // The closing sample and "Series".
    void CloseAcquisition();
    void ResetLastValues();
    static std::int64_t ElapsedMs(std::int64_t now, std::int64_t start) { return now - start; }

    // The poll's recording step: a sample below two hours, the stop at two hours, then the live
    // view. At the limit the save dialog waits until the poll has released the connection.
    void StatusPolled() override;
    // The link closed under a running recording: it ends at the last sample the module sent, as
    // the oscilloscope's Stop ends it (no dialog), and the live view stops with it. A closing
    // sample stamped later would draw the last values over a time the module never answered.
    void LinkClosed();

    // The oscilloscope's marker action: the next sample carries the marker, even when it is
    // the first one of a later recording.
    void SetMarkerPending() { MarkerPending = true; }
    // The oscilloscope window, held weakly; it must implement LiveView. Null forgets it.
    void SetScopeWindow(QObject* window) { ScopeWindow = window; }

    bool IsRecording() const { return Recording; }
    // A recording has ended and its document has not been saved since: a window opened later
    // still offers to save it.
    bool HoldsUnsavedDocument() const { return unsaved_; }
    bool IsMarkerPending() const { return MarkerPending; }
    const std::shared_ptr<pugi::xml_document>& AcquisitionDocument() const {
        return writer_.document();
    }

    QAction* const ActionStartAcquisizione;
    QAction* const ActionStopAcquisizione;
    QAction* const ActionSaveXLM;

private:
    // Steps of the stop that run wherever it comes from, the poll included: no dialog. The
    // closing sample is stamped `closingMs` after the start.
    void EndRecording(std::int64_t closingMs);
    void SaveWithDialog(const std::shared_ptr<pugi::xml_document>& document);
    std::int64_t SinceStartTick() const;

    RecordedModule& module_;
    const QString programVersion_;
    AcquisitionWriter writer_;

    bool Recording = false;
    std::int64_t RecordStartTime = 0;
    std::int64_t RecordNowTime = 0;
    std::int64_t RecordStartTick = 0;
    // When the last sample was taken, after the start; 0 before the first.
    std::int64_t lastSampleMs_ = 0;
    bool MarkerPending = false;
    QPointer<QObject> ScopeWindow;
    bool unsaved_ = false;
};

}  // namespace scope
