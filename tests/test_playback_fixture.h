#pragma once
// The main window with the playback panel open, and day files written by
// the recorder's writer into its DATA folder.
#include "base/paths.h"
#include "app/mainfrm.h"
#include "panels/playbackpanel.h"
#include "daygen/daygenerator.h"
#include "live/playbackcontroller.h"
#include "testsupport.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <memory>

class PlaybackWindow : public ::testing::Test {
protected:
    void SetUp() override {
        w = std::make_unique<mainfrm>();
        w->resize(1366, 700);
        w->show();
        processEvents();
        w->PlayBack->trigger();
        ASSERT_TRUE(panel()->isVisible());
        env.fake().tones.clear();
    }
    void TearDown() override {
        if (w) w->close();
        w.reset();
    }

    // DATA/TERRAVIGIL2016-11-<day>.txt
    static QString dayPath(int day = 21) {
        return workPath(QStringLiteral("DATA/TERRAVIGIL2016-11-%1.txt").arg(day));
    }
    // One recording from 15:04:47 of `blocks` blocks of 1024 samples, one
    // second each (a fraction leaves a partial block before the end line).
    static void writeDay(double blocks, int day = 21) {
        daygen::Plan plan;
        plan.start = QDateTime(QDate(2016, 11, day), QTime(15, 4, 47));
        plan.signal.sampleRate = 1024;
        plan.seconds = blocks;
        ASSERT_TRUE(daygen::write(dayPath(day), plan));
    }
    // DATA/TERRAVIGIL2016-11-21.txt holding exactly `bytes` (lines by hand).
    static void writeDayBytes(const QByteArray& bytes) {
        QFile f(dayPath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }

    PlaybackPanel* panel() { return w->playback; }
    PlaybackController& ctl() { return *w->replay; }
    template <typename T = QWidget>
    T* control(const char* name) { return findControl<T>(*w, name); }
    void click(const char* name) { QTest::mouseClick(control<QPushButton>(name), Qt::LeftButton); }
    bool enabled(const char* name) { return control(name)->isEnabled(); }
    QString caption(const char* name) { return control<QLabel>(name)->text(); }
    void setText(const char* name, const QString& text) { control<QLineEdit>(name)->setText(text); }
    // LtrasformateAnalizzate
    QString played() { return caption("LtrasformateAnalizzate"); }
    int beeps220() {
        int n = 0;
        for (const auto& t : env.fake().tones) n += t.frequency == 220 && t.duration == 200;
        return n;
    }

    TestEnvironment env;
    std::unique_ptr<mainfrm> w;
};
