/*
 * Gives each serial-link and recorder test a fresh main window and a board simulator on a
 * pseudo-terminal, with the test driving the receive path by hand. SetUp fails the test before
 * building anything if the pseudo-terminal could not be created, then shows the window and empties
 * the recorded tones. A test calls openBoard first, which connects the window to the simulator's
 * path and normally stops the receive timer. After that, send pushes bytes into the
 * pseudo-terminal and pumps events until the port reports them queued, and tick runs one receive
 * step. The window pointer is shared by all helpers and lives from SetUp to TearDown.
 */
#pragma once
// A main window with the board simulator on a pseudo-terminal, for the
// serial link and recorder tests.
#include "live/serialcontroller.h"
#include "app/mainfrm.h"
#include "panels/serialpanel.h"
#include "panels/statuspanel.h"
#include "widgets/widgets.h"
#include "boardsim/boardport.h"
#include "boardsim/packetsource.h"
#include "testsupport.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

using Bytes = std::vector<uint8_t>;

// Concatenates one simulator packet per reading, in the given order; an empty list gives no bytes.
inline Bytes packets(const std::vector<int>& readings) {
    Bytes out;
    for (int r : readings) boardsim::PacketSource::appendPacket(out, r);
    return out;
}

inline QString qs(const std::string& s) { return QString::fromStdString(s); }

class AcqWindow : public ::testing::Test {
protected:
    // Tests that need another locale can pass it from a derived constructor; the environment is
    // built with it before the board and the window.
    explicit AcqWindow(const QLocale& locale = QLocale(QLocale::Italian, QLocale::Italy)) : env(locale) {}

    void SetUp() override {
        // A fatal failure here stops SetUp, so the test body does not run and no window is
        // created.
        ASSERT_TRUE(board.ok()) << board.error();
        w = std::make_unique<mainfrm>();
        w->show();
        // Cleared after the window is shown, so only tones caused by the test's own actions
        // remain.
        env.fake().tones.clear();
    }
    void TearDown() override {
        // The window exists only if SetUp got past the board check.
        if (w) w->close();
        w.reset();
    }

    template <typename T = QWidget>
    T* control(const char* name) { return findControl<T>(*w, name); }
    void click(const char* name) { QTest::mouseClick(control<QPushButton>(name), Qt::LeftButton); }
    QColor indicator() { return control<ShapeWidget>("SCom")->fillColor(); }
    QString caption(const char* name) { return control<QLabel>(name)->text(); }
    void setText(const char* name, const QString& text) { control<QLineEdit>(name)->setText(text); }

    // Opens the simulator's pseudo-terminal with "APRI PORTA". The receive
    // timer is stopped afterwards unless asked, so ticks happen when a test says.
    void openBoard(bool keepTimer = false) {
        setText("TCOM", qs(board.path()));
        click("cmdInitialize");
        // Green means the port opened; on failure the indicator's tooltip is printed to show why.
        ASSERT_EQ(indicator(), QColor(0, 255, 0)) << control<QWidget>("SCom")->toolTip().toStdString();
        if (!keepTimer) w->tmrReceive->stop();
    }

    // Sends bytes down the line and waits until the port has them all queued.
    void send(const Bytes& bytes) {
        // Measured first, so bytes still queued from an earlier send are counted.
        const qint64 before = w->serialLink->queuedBytes();
        size_t done = 0;
        QElapsedTimer t;
        t.start();
        // writeSome may take only part of the buffer; the loop moves on by what it took and gives
        // up after 5 seconds.
        while (done < bytes.size() && t.elapsed() < 5000) {
            const ssize_t k = board.writeSome(bytes.data() + done, bytes.size() - done);
            ASSERT_GE(k, 0);
            done += size_t(k);
            processEvents();
        }
        ASSERT_EQ(done, bytes.size());
        // Bytes written to the pseudo-terminal reach the port only while events are processed, so
        // the loop pumps events until the queue has grown by exactly the amount sent.
        while (w->serialLink->queuedBytes() < before + qint64(bytes.size()) && t.elapsed() < 5000)
            processEvents();
        ASSERT_EQ(w->serialLink->queuedBytes(), before + qint64(bytes.size()));
    }
    // Does the work of the receive timer that openBoard stopped.
    void tick() { w->serialLink->receiveTick(); }
    void sendAndTick(const Bytes& bytes) {
        send(bytes);
        tick();
    }

    TestEnvironment env;
    // Created when the fixture is built, before SetUp checks it; declared after env and before w,
    // so it is destroyed after the window.
    boardsim::BoardPort board = boardsim::BoardPort::createPty();
    std::unique_ptr<mainfrm> w;
};
