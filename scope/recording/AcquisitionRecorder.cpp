/*
 * Turns status polls into an acquisition document and offers the finished document for saving. A
 * start takes the clock readings and opens the document through the writer; each later poll then
 * adds a sample or, at the limit, ends the recording. The manual stop, the time limit and a closed
 * link all end through EndRecording, so the actions, the Recording flag, the closing sample and
 * the unsaved mark change together. They differ only in the closing time and in whether a dialog
 * follows. The document is held by shared pointer, so a save keeps working on the one it was
 * handed.
 */
#include "scope/recording/AcquisitionRecorder.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QKeySequence>
#include <utility>

#include "platform/files/Folders.h"
#include "platform/system/Clock.h"
#include "platform/system/Dialogs.h"
#include "platform/system/ScreenCursor.h"

namespace scope {

namespace {

QAction* makeAction(const char* name, const QString& text, QObject* owner) {
    auto* action = new QAction(text, owner);
    action->setObjectName(QString::fromLatin1(name));
    return action;
}

platform::FileDialogRequest saveAcquisitionDialog() {
    platform::FileDialogRequest request;
    request.filter = QStringLiteral("Acquisition file (*.mlx)|*.mlx");
    request.defaultExtension = QStringLiteral("mlx");
    request.initialFolder = platform::acquisitionsFolder();
    return request;
}

}  // namespace

AcquisitionRecorder::AcquisitionRecorder(RecordedModule& module, QString programVersion,
                                         QObject* owner)
    : QObject(owner),
      ActionStartAcquisizione(
          makeAction("ActionStartAcquisizione", QStringLiteral("Start acquisition"), this)),
      ActionStopAcquisizione(
          makeAction("ActionStopAcquisizione", QStringLiteral("Stop acquisition"), this)),
      ActionSaveXLM(makeAction("ActionSaveXLM", QStringLiteral("Save acquisition"), this)),
      module_(module),
      programVersion_(std::move(programVersion)) {
    setObjectName(QStringLiteral("AcquisitionRecorder"));
    ActionStartAcquisizione->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
    ActionStopAcquisizione->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    // With the application-wide context the two shortcuts also fire while another window of the
    // program is active.
    for (QAction* action : {ActionStartAcquisizione, ActionStopAcquisizione})
        action->setShortcutContext(Qt::ApplicationShortcut);
    // Both actions begin disabled; in this class only EndRecording enables the start action.
    ActionStartAcquisizione->setEnabled(false);
    ActionStopAcquisizione->setEnabled(false);

    connect(ActionStartAcquisizione, &QAction::triggered, this,
            [this] { ActionStartAcquisizioneExecute(ActionStartAcquisizione); });
    // The action is passed as a non-null sender, which is what makes a stop by the user ask for a
    // file.
    connect(ActionStopAcquisizione, &QAction::triggered, this,
            [this] { ActionStopAcquisizioneExecute(ActionStopAcquisizione); });
    connect(ActionSaveXLM, &QAction::triggered, this,
            [this] { ActionSaveXLMExecute(ActionSaveXLM); });
}

AcquisitionRecorder::~AcquisitionRecorder() = default;

void AcquisitionRecorder::ActionStartAcquisizioneExecute(QObject*) {
    if (Recording || !module_.IsLinkOpen())
        return;
    platform::Clock& clock = platform::currentClock();
    ActionStopAcquisizione->setEnabled(true);
    ActionStartAcquisizione->setEnabled(false);
    RecordStartTime = clock.tickCount();
    Recording = true;
    ResetLastValues();

    const RecordedModule::Identity identity = module_.ModuleIdentity();
    // Local time, day first, fourteen digits without separators: half past two in the afternoon
    // ends in 143000.
    const QString dateTime = clock.now().toLocalTime().toString(QStringLiteral("ddMMyyyyHHmmss"));
    writer_.Start(dateTime.toStdString(),
                  {programVersion_.toStdString(), identity.FirmwareVersion, identity.DeviceType,
                   identity.ConfigurationName.toStdString()});
    // Taken only after the identity was read and the writer started, so sample times leave that
    // work out, while the limit counts from RecordStartTime. With a start time of 1000 and a start
    // tick of 1040, a poll at 1540 has 540 ms elapsed but stamps its sample 500.
    RecordStartTick = clock.tickCount();
    // A link that closes before the first poll then ends this recording at 0, not at a time left
    // by the previous one.
    lastSampleMs_ = 0;
}

void AcquisitionRecorder::ActionStopAcquisizioneExecute(QObject* sender) {
    if (!Recording)
        return;
    EndRecording(SinceStartTick());
    if (sender)
        SaveWithDialog(writer_.document());
}

void AcquisitionRecorder::ActionSaveXLMExecute(QObject*) {
    SaveWithDialog(writer_.document());
}

// Callers check Recording first. The document stays in the writer afterwards, where the stop and
// the later save fetch it.
void AcquisitionRecorder::EndRecording(std::int64_t closingMs) {
    ActionStopAcquisizione->setEnabled(false);
    ActionStartAcquisizione->setEnabled(true);
    Recording = false;
    writer_.CloseAcquisition(closingMs);
    unsaved_ = true;
}

void AcquisitionRecorder::LinkClosed() {
    if (!Recording)
        return;
    // With the last sample at 5000 and the closed link noticed at 8000, the closing sample is
    // stamped 5000.
    EndRecording(lastSampleMs_);
    // The cast gives null when no window was set, when the window has been destroyed and when it
    // does not implement LiveView.
    if (auto* view = qobject_cast<LiveView*>(ScopeWindow.data()); view && view->Running())
        view->StopLiveView();
}

void AcquisitionRecorder::WriteSample() {
    if (!Recording)
        return;
    const ChannelValues values = ChannelTable(module_.ReadLiveValues());
    lastSampleMs_ = SinceStartTick();
    // The exchange clears the marker as it is read, so one request marks one sample.
    writer_.WriteSample(lastSampleMs_, values, std::exchange(MarkerPending, false));
}

void AcquisitionRecorder::CloseAcquisition() {
    writer_.CloseAcquisition(SinceStartTick());
}

void AcquisitionRecorder::ResetLastValues() {
    writer_.ResetLastValues();
}

std::int64_t AcquisitionRecorder::SinceStartTick() const {
    return platform::currentClock().tickCount() - RecordStartTick;
}

void AcquisitionRecorder::StatusPolled() {
    if (!Recording)
        return;
    RecordNowTime = platform::currentClock().tickCount();
    // The limit itself already ends the recording: at two hours, 7,199,999 ms still samples and
    // 7,200,000 ms does not.
    if (ElapsedMs(RecordNowTime, RecordStartTime) < kRecordingLimitMs) {
        WriteSample();
    } else {
        // The poll holds the connection lock: the dialog must not run inside it. The queued
        // call keeps the closed document, so a recording started meanwhile cannot replace it.
        EndRecording(SinceStartTick());
        QMetaObject::invokeMethod(
            this, [this, document = writer_.document()] { SaveWithDialog(document); },
            Qt::QueuedConnection);
    }
    if (auto* view = qobject_cast<LiveView*>(ScopeWindow.data()); view && view->Running())
        view->RefreshLiveView();
}

void AcquisitionRecorder::SaveWithDialog(const std::shared_ptr<pugi::xml_document>& document) {
    if (!document)
        return;
    const auto chosen = platform::Seam<platform::Dialogs>::get().saveFile(saveAcquisitionDialog());
    if (!chosen)
        return;
    platform::FileWriteResult result;
    {
        // The inner block ends the busy cursor before an error message can appear.
        platform::CursorOverride busy;
        result = SaveAcquisition(*document, chosen->fileName);
    }
    if (result) {
        // Only saving the writer's present document while nothing records clears the mark. A late
        // save of an older document, or one made during a recording, leaves it as it is.
        if (document == writer_.document() && !Recording)
            unsaved_ = false;
    } else {
        platform::showMessage(
            QStringLiteral("Error: It's impossible to save the acquisition file!\n") + result.error,
            QCoreApplication::applicationName(), platform::MessageIcon::Stop);
    }
}

}  // namespace scope
