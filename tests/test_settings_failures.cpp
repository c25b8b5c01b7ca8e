// Settings that cannot be stored: every window that saves tells the user in
// a box naming the file and the reason, what it applied stays applied, and
// a file that cannot be read is never replaced.
#include "app/mainfrm.h"
#include "session/livesession.h"
#include "panels/serialpanel.h"
#include "session/settingsreport.h"
#include "panels/statuspanel.h"
#include "livewindows/formampl.h"
#include "livewindows/formfiltri.h"
#include "live/metercontroller.h"
#include "testsupport.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <cerrno>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Reads a key from the shared settings under kSection, with "<absent>" marking a key never stored.
QString stored(const char* key) {
    return GetSetting(QString::fromLatin1(kSection), QString::fromLatin1(key), QStringLiteral("<absent>"));
}

// Installs a new failing file layer in the shared store and returns it; the store owns the object,
// and the reference points at the one it now holds.
FailingSettingsFiles& failingFiles() {
    auto owned = std::make_unique<FailingSettingsFiles>();
    FailingSettingsFiles& files = *owned;
    SettingsStore::instance().setFiles(std::move(owned));
    return files;
}

// One save path of the user interface, with what it does, what its warning adds and what must stay
// in force after the failure.
struct Window {
    const char* name;
    std::function<void(mainfrm&)> save;     // fills the window and presses its save button
    const char* note;                      // what the box adds about the failure
    std::function<void(mainfrm&)> applied;  // checks that what was asked is in force
    const char* key;                       // a key the save would have stored
};

// The serial panel's save, the gains form and the filters form; the serial panel adds no note and
// has nothing to check.
const Window windows[] = {
    {"Memorizza",
     [](mainfrm& w) {
         w.serial->TCOM->setText("COM3");
         QTest::mouseClick(w.serial->Command9, Qt::LeftButton);
     },
     nullptr, [](mainfrm&) {}, "TCOM"},
    {"MEMORIZZA",
     [](mainfrm& w) {
         FormAmpl* f = w.formAmpl.show();
         f->TAmpl->setText("2,5");
         f->TPreAmpl->setText("10");
         QTest::mouseClick(f->Command1, Qt::LeftButton);
     },
     "I nuovi guadagni sono comunque in uso, ma non sono memorizzati",
     [](mainfrm& w) {
         // "2,5" is read with a comma as the decimal mark.
         EXPECT_EQ(w.state.Amplificatore, 2.5f);
         EXPECT_EQ(w.state.PreAmplificatore, 10.0f);
     },
     "TAmpl"},
    {"Applica",
     [](mainfrm& w) {
         FormFiltri* f = w.formFiltri.show();
         f->CFiltro[0]->setChecked(true);
         QTest::mouseClick(f->Command1, Qt::LeftButton);
     },
     "I filtri sono comunque applicati, ma non sono memorizzati",
     [](mainfrm& w) { EXPECT_EQ(w.session->filters.Filtra(25, 3.0), 0.0); }, "StatoFiltro0"},
};

// For each window, writes fail with ENOSPC: exactly one warning box naming the file and the
// reason, the window's note where it has one, a status line with the same facts, the key not
// stored and no file created. The failure is installed after the window is built, so only the save
// meets it.
TEST(SettingsFailures, EveryWindowTellsTheFileAndTheReason) {
    for (const Window& c : windows) {
        SCOPED_TRACE(c.name);
        TestEnvironment env;
        mainfrm w;
        failingFiles().writeError = ENOSPC;
        c.save(w);
        c.applied(w);
        ASSERT_EQ(env.fake().boxes.size(), 1u);
        const auto& box = env.fake().boxes[0];
        EXPECT_EQ(box.icon, Platform::Icon::Warning);
        EXPECT_EQ(box.title, "Impostazioni non memorizzate");
        EXPECT_TRUE(box.text.startsWith("Impossibile memorizzare le impostazioni nel file\n" + env.settingsPath() +
                                        "\n\nMotivo: disco pieno."))
            << box.text.toStdString();
        if (c.note) {
            EXPECT_TRUE(box.text.contains(QString::fromUtf8(c.note))) << box.text.toStdString();
        }
        EXPECT_EQ(w.status->LStato->text(), "Impostazioni non memorizzate in " + env.settingsPath() + ": disco pieno");
        EXPECT_EQ(stored(c.key), "<absent>");
        EXPECT_FALSE(QFile::exists(env.settingsPath()));
    }
}

// With a stored file and reads failing before the window is built, the window starts from defaults
// instead of the stored 4 and COM8; each save warns that the file cannot be read and leaves its
// bytes unchanged.
TEST(SettingsFailures, AFileThatCannotBeReadIsNeverReplaced) {
    for (const Window& c : windows) {
        SCOPED_TRACE(c.name);
        TestEnvironment env;
        SaveSetting("Arduino", "TAmpl", "4");
        SaveSetting("Arduino", "TCOM", "COM8");
        QFile f(env.settingsPath());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray before = f.readAll();
        f.close();
        failingFiles().readError = EACCES;  // as a file of mode 200 for its owner
        mainfrm w;
        EXPECT_EQ(w.state.Amplificatore, 1.0f) << "the defaults for the run";
        EXPECT_EQ(w.serial->TCOM->text(), "COM1");
        c.save(w);
        c.applied(w);
        ASSERT_EQ(env.fake().boxes.size(), 1u);
        EXPECT_TRUE(env.fake().boxes[0].text.contains(env.settingsPath()));
        EXPECT_TRUE(env.fake().boxes[0].text.contains("non si può leggere (permesso negato)"))
            << env.fake().boxes[0].text.toStdString();
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), before);
    }
}

// A report made with Boxes::Once shows one box for repeated failures and another only after a good
// save in between; the default report shows a box for every failure, giving 1, 2 and then 4 boxes.
TEST(SettingsFailures, AWindowThatSavesOnEveryEditWarnsOnce) {
    TestEnvironment env;
    mainfrm w;
    FailingSettingsFiles& files = failingFiles();
    files.writeError = EACCES;
    SettingsReport once(*w.session, SettingsReport::Boxes::Once);
    SettingsReport every(*w.session);
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(once.save(&w, {{"TElementiSerie", QString::number(i)}}));
    EXPECT_EQ(env.fake().boxes.size(), 1u);
    EXPECT_TRUE(w.status->LStato->text().contains("permesso negato"));
    files.writeError = 0;
    EXPECT_TRUE(once.save(&w, {{"TElementiSerie", "7"}}));
    files.writeError = EACCES;
    EXPECT_FALSE(once.save(&w, {{"TElementiSerie", "8"}}));
    EXPECT_EQ(env.fake().boxes.size(), 2u) << "a new failure after a good save is told again";
    EXPECT_FALSE(every.save(&w, {{"TPassoSerie", "1"}}));
    EXPECT_FALSE(every.save(&w, {{"TPassoSerie", "2"}}));
    EXPECT_EQ(env.fake().boxes.size(), 4u);
    EXPECT_EQ(stored("TElementiSerie"), "7");
}

}  // namespace
