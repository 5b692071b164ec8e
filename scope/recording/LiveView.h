#pragma once

#include <QObject>

namespace scope {

// The oscilloscope window as the recording sees it: while a recording runs and the window
// shows live data, every poll lets it append the values just decoded. The window is a QObject
// that also implements this interface, so the recorder holds it weakly and finds the interface
// with qobject_cast.
class LiveView {
public:
    virtual ~LiveView() = default;
    virtual bool Running() const = 0;
    virtual void RefreshLiveView() = 0;
    // The recording ended without the window's Stop: it goes back to its stopped state.
    virtual void StopLiveView() = 0;
};

}  // namespace scope

Q_DECLARE_INTERFACE(scope::LiveView, "velmor.scope.LiveView")
