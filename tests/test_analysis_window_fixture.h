#pragma once
// The analysis window of a fresh main window, for the tests that drive it
// through its controls: one of its canvases seen through a recording
// mirror, closing and opening it again as the menu would, and controls and
// captions by name.
#include "analysiswindow/analisicontroller.h"
#include "analysiswindow/formanalisi.h"
#include "app/mainfrm.h"
#include "widgets/canvaswidget.h"
#include "testsupport.h"

#include <QLabel>
#include <QLineEdit>
#include <memory>

class AnalysisWindowTest : public ::testing::Test {
protected:
    using Watched = CanvasWidget* FormAnalisi::*;
    // The mirror records what the window draws on `watched` (ipplot or
    // output); it takes its units once the environment has pinned t.
    AnalysisWindowTest(Watched watched, QSize size, CanvasUnits (*units)() = CanvasUnits::pixels)
        : watched_(watched), mirror(size, Qt::black, units()) {}

    TestEnvironment env;
    std::unique_ptr<mainfrm> main;
    FormAnalisi* w = nullptr;

private:
    Watched watched_;

protected:
    RecordingCanvas mirror;

    void SetUp() override { open(); }
    void TearDown() override {
        if (w) (w->*watched_)->canvas().setMirror(nullptr);
        main.reset();
    }
    void open() {
        if (!main) main = std::make_unique<mainfrm>();
        w = main->formAnalisi.get();
        (w->*watched_)->canvas().setMirror(&mirror);
        env.fake().tones.clear();
    }
    // Closes the window and opens it afresh, as the menu would.
    void reopen() {
        (w->*watched_)->canvas().setMirror(nullptr);
        main->formAnalisi.close();
        processEvents();
        open();
    }
    AnalisiController& ctl() { return w->controller(); }
    AnalisiState& st() { return ctl().state(); }

    template <typename T = QWidget>
    T* find(const char* name) { return findControl<T>(*w, name); }
    // A label's caption or a text box's text.
    QString text(const char* name) {
        if (auto* l = w->findChild<QLabel*>(name)) return l->text();
        return find<QLineEdit>(name)->text();
    }
};
