// The archive window, headless: it shows the catalogue and brings it up to
// date with progress, can be cancelled, follows a day file that grows,
// zooms to a range of days, opens a clicked day's Giornata, and is opened
// by "Archivio" in the analysis window.
#include "analysiswindow/formanalisi.h"
#include "app/mainfrm.h"
#include "archive/coveragestrip.h"
#include "archivewindow/archivechartview.h"
#include "archivewindow/formarchivio.h"
#include "overviewwindow/formgiornata.h"
#include "test_archive_fixture.h"

#include <QApplication>
#include <QDateEdit>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace {

using namespace archive;
using namespace archivetest;

class ArchiveWindowTest : public ::testing::Test {
protected:
    TestEnvironment env;
    QString station = env.dir() + QStringLiteral("/NORD");
    QString catalog = env.dir() + QStringLiteral("/archivio.sqlite");
    std::unique_ptr<FormArchivio> w = std::make_unique<FormArchivio>();

    void SetUp() override {
        writeDays(station, kFirst, 9, kFirst.addDays(8));
        w->resize(1200, 900);
        w->show();
    }
    bool waitUpdate(const std::function<void()>& start) {
        QSignalSpy done(w.get(), &FormArchivio::aggiornamentoFinito);
        start();
        return done.wait(60000);
    }
    QString status() { return findControl<QLabel>(*w, "LStato")->text(); }
    template <typename T = QWidget>
    T* find(const char* name) { return findControl<T>(*w, name); }
    FormGiornata* giornata() {
        for (QWidget* t : QApplication::topLevelWidgets())
            if (auto* g = qobject_cast<FormGiornata*>(t); g && g->isVisible()) return g;
        return nullptr;
    }
};

// Opening shows the catalogue and updates it from the folder; the next
// update reads nothing again; a day file that grows while the window is
// open (the station recording) is read again by "Aggiorna".
TEST_F(ArchiveWindowTest, UpdatesAndFollowsAGrowingDay) {
    ASSERT_TRUE(waitUpdate([&] { w->apriArchivio({station}, catalog); }));
    EXPECT_TRUE(status().startsWith(QStringLiteral("Catalogo aggiornato: letti 9 file"))) << status().toStdString();
    EXPECT_EQ(find<QProgressBar>("PBAggiornamento")->value(), 1000);
    ASSERT_EQ(w->dati().stations.size(), 1u);
    EXPECT_EQ(w->dati().stations[0].days.size(), 9u);
    EXPECT_EQ(w->dati().stations[0].anomalies.size(), 1u);
    EXPECT_EQ(w->giorni().first, kFirst);
    EXPECT_EQ(w->giorni().count, 9);
    EXPECT_EQ(find<QDateEdit>("DTAl")->date(), kFirst.addDays(8));
    EXPECT_FALSE(find<QPushButton>("CAnnulla")->isEnabled());

    // Each day's coverage cell is drawn; a day without a file stays grey.
    auto* strip = find<ArchiveChartView>("Copertura");
    const DayAxis axis = coverageAxis(w->giorni(), strip->image().size(), 1);
    const int y = axis.plot.center().y();
    EXPECT_NE(strip->image().pixel(int(axis.xOf(4.5)), y), QColor(225, 225, 225).rgb());

    ASSERT_TRUE(waitUpdate([&] { QTest::mouseClick(find<QPushButton>("CAggiorna"), Qt::LeftButton); }));
    EXPECT_TRUE(status().contains(QStringLiteral("letti 0 file, invariati 9"))) << status().toStdString();

    const QDate today = kFirst.addDays(9);
    writeDay(station, today);
    QString error;
    ASSERT_TRUE(waitUpdate([&] { QTest::mouseClick(find<QPushButton>("CAggiorna"), Qt::LeftButton); }));
    EXPECT_EQ(w->giorni().count, 10);  // the view follows the new last day
    ASSERT_TRUE(daygen::write(station + u'/' + dayName(today), recording(today, QTime(15, 0), 30, false), nullptr, &error));
    ASSERT_TRUE(waitUpdate([&] { QTest::mouseClick(find<QPushButton>("CAggiorna"), Qt::LeftButton); }));
    EXPECT_TRUE(status().contains(QStringLiteral("letti 1 file, invariati 9"))) << status().toStdString();
    EXPECT_EQ(w->dati().stations[0].days.back().blocks, 210);
}

// "Annulla" stops an update; the days read so far stay, the next update
// reads the rest.
TEST_F(ArchiveWindowTest, CancelledUpdate) {
    ASSERT_TRUE(waitUpdate([&] {
        w->apriArchivio({station}, catalog);
        EXPECT_TRUE(w->inAggiornamento());
        QTest::mouseClick(find<QPushButton>("CAnnulla"), Qt::LeftButton);
    }));
    EXPECT_TRUE(status().startsWith(QStringLiteral("Aggiornamento annullato"))) << status().toStdString();
    EXPECT_EQ(find<QProgressBar>("PBAggiornamento")->value(), 0);
    const size_t kept = w->dati().stations.at(0).days.size();
    EXPECT_LT(kept, 9u);
    ASSERT_TRUE(waitUpdate([&] { QTest::mouseClick(find<QPushButton>("CAggiorna"), Qt::LeftButton); }));
    EXPECT_TRUE(status().contains(QStringLiteral("letti %1 file").arg(9 - kept))) << status().toStdString();
    EXPECT_EQ(w->dati().stations.at(0).days.size(), 9u);
}

// The dates and a drag across a chart zoom to days; "Tutti i giorni" shows
// them all again; a click on a day opens its Giornata.
TEST_F(ArchiveWindowTest, ZoomAndOpenADay) {
    ASSERT_TRUE(waitUpdate([&] { w->apriArchivio({station}, catalog); }));
    find<QDateEdit>("DTDal")->setDate(kFirst.addDays(2));
    find<QDateEdit>("DTAl")->setDate(kFirst.addDays(5));
    EXPECT_EQ(w->giorni().first, kFirst.addDays(2));
    EXPECT_EQ(w->giorni().count, 4);

    auto* trend = find<ArchiveChartView>("Andamento");
    const int left = kPlotLeft, width = trend->width() - kPlotLeft - kPlotRight;
    const int y = trend->height() / 2;
    QTest::mousePress(trend, Qt::LeftButton, {}, QPoint(left + width / 4 + width / 8, y));
    QTest::mouseMove(trend, QPoint(left + width * 3 / 4 + width / 8, y));
    QTest::mouseRelease(trend, Qt::LeftButton, {}, QPoint(left + width * 3 / 4 + width / 8, y));
    EXPECT_EQ(w->giorni().first, kFirst.addDays(3));
    EXPECT_EQ(w->giorni().count, 3);  // the days under both ends

    QTest::mouseClick(find<QPushButton>("CTutti"), Qt::LeftButton);
    EXPECT_EQ(w->giorni().count, 9);

    auto* strip = find<ArchiveChartView>("Copertura");
    const DayAxis axis = coverageAxis(w->giorni(), strip->size(), 1);
    QTest::mouseClick(strip, Qt::LeftButton, {}, QPoint(int(axis.xOf(6.5)), axis.plot.center().y()));
    FormGiornata* g = giornata();
    ASSERT_NE(g, nullptr);
    EXPECT_TRUE(g->windowTitle().endsWith(dayName(kFirst.addDays(6)))) << g->windowTitle().toStdString();
    EXPECT_TRUE(status().contains(QStringLiteral("07/11/2016"))) << status().toStdString();
    g->close();
    processEvents();

    // A day whose file has gone is not opened.
    QFile::remove(station + u'/' + dayName(kFirst.addDays(6)));
    QTest::mouseClick(strip, Qt::LeftButton, {}, QPoint(int(axis.xOf(6.5)), axis.plot.center().y()));
    EXPECT_TRUE(status().contains(QStringLiteral("non c'è più"))) << status().toStdString();
}

// "Archivio" beside "Giornata" in the analysis window opens the window on
// the data folder's days and its catalogue there.
TEST(ArchiveFromAnalysis, ButtonOpensTheWindow) {
    TestEnvironment env;
    writeDays(env.dir() + QStringLiteral("/DATA"), kFirst, 2);
    auto main = std::make_unique<mainfrm>();
    FormAnalisi* a = main->formAnalisi.get();
    auto* button = findControl<QPushButton>(*a, "cmdArchivio");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), QStringLiteral("Archivio"));
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_TRUE(a->formArchivio.exists());
    FormArchivio* w = a->formArchivio.get();
    EXPECT_TRUE(w->isVisible());
    if (w->inAggiornamento()) {
        QSignalSpy done(w, &FormArchivio::aggiornamentoFinito);
        ASSERT_TRUE(done.wait(60000));
    }
    EXPECT_EQ(w->dati().stations.at(0).name, QStringLiteral("DATA"));
    EXPECT_EQ(w->dati().stations.at(0).days.size(), 2u);
    EXPECT_TRUE(QFile::exists(env.dir() + QStringLiteral("/DATA/archivio.sqlite")));
}

}  // namespace
