// The status bar: problems stay long enough to be read, a lasting one until
// cleared; the texts of a running recording; the main window's bar.
#include "app/mainfrm.h"
#include "session/livesession.h"
#include "panels/serialpanel.h"
#include "session/statusmodel.h"
#include "panels/statuspanel.h"
#include "widgets/widgets.h"
#include "testsupport.h"

#include <QAction>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QStatusBar>
#include <gtest/gtest.h>

namespace {

// Times are 32-bit millisecond counts; from 0xFFFFF000, 4096 ms below the wrap, t0 + 12000 and
// later wrap past zero, and the expiry must still hold.
TEST(StatusMessages, AProblemStaysItsTimeWhateverComesAfter) {
    // From just below the wrap of the millisecond counter.
    for (const uint32_t t0 : {1000u, 0xFFFFF000u}) {
        SCOPED_TRACE(t0);
        StatusMessages m;
        m.report("A", t0);
        m.report("B", t0 + 3000);
        // Messages are joined newest first with "  |  ".
        EXPECT_EQ(m.text(t0 + 3000), "B  |  A");
        EXPECT_EQ(m.text(t0 + StatusMessages::kShowMs - 1), "B  |  A");
        // A report shows from its time up to, but not including, its time plus kShowMs.
        EXPECT_EQ(m.text(t0 + StatusMessages::kShowMs), "B");
        // expiring() stays true while some timed message is still showing.
        EXPECT_TRUE(m.expiring());
        // Reporting the same text again keeps a single copy and restarts its time from the new
        // report.
        m.report("B", t0 + 12000);  // again: shown once, for longer
        EXPECT_EQ(m.text(t0 + 12000), "B");
        EXPECT_EQ(m.text(t0 + 12000 + StatusMessages::kShowMs - 1), "B");
        EXPECT_EQ(m.text(t0 + 12000 + StatusMessages::kShowMs), "");
        EXPECT_FALSE(m.expiring());
    }
    // The bar test below advances 5000 ms and then kShowMs − 5000, which needs kShowMs to be at
    // least 5000.
    static_assert(StatusMessages::kShowMs >= 5000);
}

TEST(StatusMessages, LastingProblemStaysUntilCleared) {
    StatusMessages m;
    // The lasting text shows after the timed ones and is still there a day (86,400,000 ms) later.
    m.setLasting("Registrazione interrotta");
    m.report("PlayBack non possibile", 0);
    EXPECT_EQ(m.text(0), "PlayBack non possibile  |  Registrazione interrotta");
    EXPECT_EQ(m.text(86'400'000), "Registrazione interrotta");
    // A timed report that equals the lasting text is not shown a second time.
    m.report("Registrazione interrotta", 86'400'000);  // not twice
    EXPECT_EQ(m.text(86'400'000), "Registrazione interrotta");
    m.clearLasting();
    EXPECT_EQ(m.text(86'400'000 + StatusMessages::kShowMs), "");
}

TEST(StatusMessages, OnlyTheNewestFewAreKept) {
    StatusMessages m;
    for (int i = 0; i < 5; ++i) m.report(QString::number(i), uint32_t(i));
    // Of five reports, only the newest three remain in the text.
    EXPECT_EQ(m.text(10), "4  |  3  |  2");
}

TEST(StatusText, DurationsAndSizes) {
    struct D { qint64 s; const char* text; };
    // Durations are HH:MM:SS; a day or more gains an "N g" prefix, and negative values show as
    // zero.
    for (const D d : {D{0, "00:00:00"}, D{59, "00:00:59"}, D{3725, "01:02:05"}, D{86399, "23:59:59"},
                      D{86400 + 3600, "1 g 01:00:00"}, D{-5, "00:00:00"}})
        EXPECT_EQ(statustext::duration(d.s), d.text) << d.s;

    TestEnvironment italian;
    struct S { qint64 bytes; const char* text; };
    // Sizes use steps of 1000, with one decimal for kB and MB and two for GB; 999,950 bytes round
    // to 1000.0 kB, so they move up to "1,0 MB".
    for (const S c : {S{0, "0 B"}, S{999, "999 B"}, S{1000, "1,0 kB"}, S{45'678, "45,7 kB"}, S{999'949, "999,9 kB"},
                      S{999'950, "1,0 MB"}, S{1'234'567, "1,2 MB"}, S{999'950'000, "1,00 GB"},
                      S{250'000'000'000, "250,00 GB"}})
        EXPECT_EQ(statustext::size(c.bytes), c.text) << c.bytes;
    // With the C locale the decimal separator is a point.
    QLocale::setDefault(QLocale::c());
    EXPECT_EQ(statustext::size(1'500'000), "1.5 MB");
}

TEST(StatusText, FreeSpaceBelowOneGigabyteIsAWarning) {
    TestEnvironment env;
    struct F { qint64 free; bool low; const char* text; };
    // Below 1,000,000,000 bytes the free space is low even though 999,999,999 rounds to "1,00 GB";
    // −1 means unknown and is not a warning.
    for (const F f : {F{999'999'999, true, "Libero 1,00 GB"}, F{1'000'000'000, false, "Libero 1,00 GB"},
                      F{0, true, "Libero 0 B"}, F{-1, false, "Spazio libero sconosciuto"}}) {
        SCOPED_TRACE(f.free);
        // 61 seconds show as "00:01:01" and 2048 bytes as "2,0 kB"; the path keeps its
        // "Registrazione: " prefix.
        const auto r = statustext::recording("DATA/TERRAVIGIL2016-11-21.txt", 61, 2048, f.free);
        EXPECT_EQ(r.lowSpace, f.low);
        EXPECT_EQ(r.free, f.text);
        EXPECT_EQ(r.freeTip.contains("meno di 1 GB"), f.low);
        EXPECT_EQ(r.file, "Registrazione: DATA/TERRAVIGIL2016-11-21.txt");
        EXPECT_EQ(r.duration, "Durata 00:01:01");
        EXPECT_EQ(r.size, "File 2,0 kB");
    }
}

TEST(StatusBar, ARefusalStaysWhileTheMessageLineMovesOn) {
    TestEnvironment env;
    mainfrm w;
    w.show();
    auto* bar = findControl<QStatusBar>(w, "BarraStato");
    ASSERT_EQ(w.statusBar(), bar);
    QLabel* shown = findControl<QLabel>(w, "LStato");
    EXPECT_TRUE(shown->text().isEmpty());
    EXPECT_FALSE(w.status->TimerStato->isActive());

    // A green port indicator means data is being received, so "PlayBack" is refused with a
    // message.
    w.serial->SCom->setFillColor(QColor(0, 255, 0));  // receiving
    findControl<QAction>(w, "PlayBack")->trigger();
    const QString refusal = "PlayBack non possibile in fase di ricezione dati da seriale!";
    EXPECT_EQ(w.LMSG->text(), refusal);
    w.session->showMessage("Acquisizione dati da seriale!");  // the next block
    EXPECT_EQ(shown->text(), refusal);
    EXPECT_TRUE(w.status->TimerStato->isActive());
    // The fake tick count moves the clock, and the timeout is emitted by hand, so the test
    // controls exactly when the timer fires.
    env.fake().ticks += 5000;
    emitTimeout(w.status->TimerStato);
    EXPECT_EQ(shown->text(), refusal);
    EXPECT_EQ(shown->toolTip(), refusal);
    env.fake().ticks += StatusMessages::kShowMs - 5000;
    emitTimeout(w.status->TimerStato);
    // Once kShowMs has passed in total, the refusal is gone and the timer stops because nothing is
    // left to expire.
    EXPECT_TRUE(shown->text().isEmpty());
    EXPECT_FALSE(w.status->TimerStato->isActive());
}

TEST(StatusBar, LongProblemsNeverWidenTheWindow) {
    TestEnvironment env;
    mainfrm w;
    w.show();
    processEvents();
    const int minimum = w.minimumSizeHint().width();
    const int width = w.width();
    // A problem text of 2000 characters must leave both the minimum width and the current width of
    // the window unchanged.
    w.session->reportProblem(QString(2000, u'x'));
    processEvents();
    EXPECT_EQ(w.minimumSizeHint().width(), minimum);
    EXPECT_EQ(w.width(), width);
}

// The recording's duration and size change every second: the status bar
// is not laid out again for them, nothing beside them moves, and a longer
// text (the first day gone by) still shows whole.
TEST(StatusBar, ARunningRecordingDoesNotLayTheBarOutAgain) {
    TestEnvironment env;
    mainfrm w;
    w.show();
    auto* bar = findControl<QStatusBar>(w, "BarraStato");
    QLabel* file = findControl<QLabel>(w, "LRegFile");
    QLabel* duration = findControl<QLabel>(w, "LRegDurata");
    // Counts layout requests on the bar; returning false lets every event go on to the bar
    // unchanged.
    struct LayoutRequests : QObject {
        int count = 0;
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::LayoutRequest) ++count;
            return false;
        }
    } requests;
    const qint64 gb = 1000LL * 1000 * 1000;
    // The size stays a few megabytes: its text keeps its length.
    w.status->showRecording(statustext::recording("DATA/2026/12/13.txt", 1, 4000000, 50 * gb));
    processEvents();
    const QRect fileAt = file->geometry();
    // The filter is installed only after the first text has been laid out, so only requests caused
    // by later updates are counted.
    bar->installEventFilter(&requests);
    for (qint64 s = 2; s < 40; ++s) {
        // Sizes from 4,003,840 to 4,149,760 bytes all show as "4,0 MB" or "4,1 MB", the same
        // length, while the duration text also keeps its length.
        w.status->showRecording(statustext::recording("DATA/2026/12/13.txt", s, 4000000 + 3840 * s, 50 * gb));
        processEvents();
    }
    EXPECT_EQ(requests.count, 0);
    EXPECT_EQ(file->geometry(), fileAt);
    w.status->showRecording(statustext::recording("DATA/2026/12/13.txt", 86400 + 5, 3840 * 86405, 50 * gb));
    processEvents();
    EXPECT_EQ(duration->text(), "Durata 1 g 00:00:05");
    EXPECT_GE(duration->width(), duration->sizeHint().width());
}

TEST(StatusBar, UnreadableSettingsAreToldAtStartUp) {
    TestEnvironment env;
    // A saved value is written first, so "COM1" afterwards shows that the defaults were used
    // instead of the stored "COM7".
    SaveSetting("Arduino", "TCOM", "COM7");
    auto files = std::make_unique<FailingSettingsFiles>();
    // Reads fail with EACCES, reported as "(permesso negato)" in the bar rather than in a message
    // box.
    files->readError = EACCES;
    SettingsStore::instance().setFiles(std::move(files));
    mainfrm w;
    EXPECT_EQ(w.serial->TCOM->text(), "COM1");
    EXPECT_EQ(findControl<QLabel>(w, "LStato")->text(),
              "Impostazioni non leggibili da " + env.settingsPath() + " (permesso negato): in uso i valori predefiniti");
    EXPECT_TRUE(env.fake().boxes.empty());
}

// Junk or binary in place of the settings: the defaults, said at start-up,
// and the file kept as it was, as private as it was.
TEST(StatusBar, DamagedSettingsAreToldAtStartUpAndKept) {
    // One entry is binary bytes and the other is a section holding a line with no key and value.
    const QByteArray damaged[] = {QByteArray("\x7f""ELF\x02\x01\x00\xff", 8), QByteArray("[Arduino]\nqualcosa\n")};
    for (const QByteArray& bytes : damaged) {
        TestEnvironment env;
        QDir().mkpath(QFileInfo(env.settingsPath()).path());
        QFile f(env.settingsPath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        // Owner read and write plus group read differ from a fresh private file's mode, so the
        // copy's permissions show whether they were carried over.
        const auto mode = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup;
        ASSERT_TRUE(f.setPermissions(mode));
        mainfrm w;
        EXPECT_EQ(w.serial->TCOM->text(), "COM1");
        const QString copy = env.settingsPath() + ".damaged";
        EXPECT_EQ(findControl<QLabel>(w, "LStato")->text(),
                  "Impostazioni danneggiate in " + env.settingsPath() +
                      ": in uso i valori predefiniti; il file originale è conservato in " + copy);
        QFile kept(copy);
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), bytes);
        EXPECT_EQ(kept.permissions(), QFile::permissions(env.settingsPath()));
        EXPECT_TRUE(kept.permissions() & QFileDevice::ReadGroup) << "not a new file's 0600";
        EXPECT_TRUE(env.fake().boxes.empty());
    }
}

}  // namespace
