#pragma once
// The level meters and the band-stop filter strip: the meter windows show
// the session's levels after every spectrum, and "Applica" of the filter
// window puts its rows in force. The levels and the filter table live in
// the session, so that they survive the closing of these windows.
#include "meters/filtertable.h"
#include "session/settingsreport.h"

#include <QObject>
#include <functional>

class CanvasWidget;
class FormFiltri;
class FormVuMeter;
class FormVuMeter010Hz;
class LiveSession;

class MeterController : public QObject {
    Q_OBJECT
public:
    // The meter windows are created (hidden) on their first update.
    MeterController(LiveSession& session, CanvasWidget* filterStrip, std::function<FormVuMeter*()> vuMeter,
                    std::function<FormVuMeter010Hz*()> vuMeter010);

    // "Applica" of the filter window.
    void Applica(FormFiltri& window);
    // The marks of the last "Applica" on the filter strip again (the strip was resized).
    void redrawStrip();
    // Meter update at the end of "Visualizza": writes the levels of the
    // spectrum into both meter windows.
    void update();

private:
    LiveSession& session_;
    CanvasWidget* strip_;
    std::function<FormVuMeter*()> vuMeter_;
    std::function<FormVuMeter010Hz*()> vuMeter010_;
    SettingsReport settings_;
    FilterTable::Result marks_{};  // what the strip shows
};
