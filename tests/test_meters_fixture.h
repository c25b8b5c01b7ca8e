#pragma once
// A main window in a pinned test environment, with helpers to set the
// spectrum, run the meter update and watch the pen chart.
#include "testsupport.h"

#include "app/mainfrm.h"
#include "session/livesession.h"
#include "canvas/canvas.h"
#include "widgets/canvaswidget.h"
#include "livewindows/formvumeter.h"
#include "livewindows/formvumeter010hz.h"
#include "livewindows/meterframe.h"
#include "live/metercontroller.h"
#include "signal/spectrumstore.h"

#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

class MeterWindow {
public:
    explicit MeterWindow(const QLocale& locale = QLocale(QLocale::Italian, QLocale::Italy))
        : env(locale), w(std::make_unique<mainfrm>()) {}
    ~MeterWindow() { w.reset(); }

    FormVuMeter* vu() { return w->formVuMeter.get(); }
    FormVuMeter010Hz* vu010() { return w->formVuMeter010Hz.get(); }
    MeterBars& bars() { return vu()->frame->bars; }
    MeterBars& bars010() { return vu010()->frame->bars; }
    MeterLevels& levels() { return w->session->meters; }

    // Every bin 0..544 set from f.
    void spectrum(const std::function<double(int)>& f) {
        for (int i = 0; i < SpectrumStore::kBins; ++i) Spettro().set(i, f(i));
    }
    void update() { w->meters->update(); }
    // Records everything drawn on the pen chart from now on.
    RecordingCanvas& watchPens() {
        vu()->PPennini->canvas().setMirror(&pens);
        return pens;
    }
    // Closes a window and lets it be destroyed.
    template <typename Slot>
    void closeWindow(Slot& slot) {
        slot.close();
        processEvents();
    }
    static void click(QWidget* wdg) { QTest::mouseClick(wdg, Qt::LeftButton); }

    TestEnvironment env;
    RecordingCanvas pens{{1000, 1000}, Qt::white, CanvasUnits::pixels()};
    std::unique_ptr<mainfrm> w;
};
