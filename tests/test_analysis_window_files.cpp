// Which day the analysis window reads, and what it says about it: a jump
// never reads one file at another file's positions, the time box follows a
// jump, the reader's file is named, CheckDati results and long messages.
#include "analysis/datachecker.h"
#include "overviewwindow/formgiornata.h"
#include "test_analysis_fixture.h"
#include "test_analysis_window_fixture.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace {

class AnalysisFiles : public AnalysisWindowTest {
protected:
    AnalysisFiles() : AnalysisWindowTest(&FormAnalisi::ipplot, {1352, 203}) {}

    static constexpr const char* kDayA = "TERRAVIGIL2016-11-10.txt";
    static constexpr const char* kDayB = "TERRAVIGIL2016-11-11.txt";

    QString dayPath(const QString& name) { return env.dir() + "/DATA/" + name; }
    void click(const char* name) { QTest::mouseClick(find<QAbstractButton>(name), Qt::LeftButton); }
    void type(const char* name, const QString& t) { find<QLineEdit>(name)->setText(t); }

    // Six blocks of 1024 samples, all of one value, one second apart from
    // `hour`:00:01: two days that tell themselves apart by value and time.
    void day(const char* name, int value, int hour) {
        DayBuilder b(dayPath(name));
        b.start(QTime(hour, 0, 0));
        for (int k = 1; k <= 6; ++k) b.fill(1024, value).block(k, QString("%1:00:0%2:0").arg(hour).arg(k));
        b.end(QTime(hour, 0, 7));
    }
    void SetUp() override {
        AnalysisWindowTest::SetUp();
        day(kDayA, 1, 10);
        day(kDayB, 7, 11);
        type("TFile", kDayA);
    }
};

TEST_F(AnalysisFiles, JumpAfterLoadingAnotherDayReadsThatDay) {
    click("Command5");   // Load A
    click("Command16");  // ">": the reader opens A
    EXPECT_EQ(st().Campioni[1], 1);
    EXPECT_EQ(find("LOrario")->toolTip(), QString("File aperto: ") + kDayA);

    type("TFile", kDayB);
    click("Command5");  // Load B: A's handle must not serve B's positions
    EXPECT_EQ(find("LOrario")->toolTip(), "Nessun file aperto");
    type("TTasformata", "1");
    click("Command23");  // entry 3: B's third block
    EXPECT_EQ(st().Campioni[1], 7);
    EXPECT_EQ(st().Campioni[1023], 7);
    EXPECT_EQ(text("LOrario"), "11:00:02:0") << "B's time, from B's file";
    EXPECT_EQ(find("LOrario")->toolTip(), QString("File aperto: ") + kDayB);
}

TEST_F(AnalysisFiles, TypingAnotherNameKeepsTheOpenDay) {
    click("Command5");
    click("Command16");
    type("TFile", kDayB);  // typed, not loaded: the index and the reader stay A's
    type("TTasformata", "2");
    click("Command23");
    EXPECT_EQ(st().Campioni[1], 1);
    EXPECT_EQ(text("LOrario"), "10:00:03:0");
}

TEST_F(AnalysisFiles, GiornataClickReadsTheDayItShows) {
    click("Command5");
    click("Command16");  // the reader holds A
    click("CGiornata");  // the overview of A ...
    FormGiornata* g = w->formGiornata.peek();
    ASSERT_NE(g, nullptr);
    QSignalSpy done(g, &FormGiornata::letturaFinita);
    g->apriGiornata(dayPath(kDayB));  // ... then of B, while TFile still names A
    ASSERT_TRUE(done.wait(20000));
    ASSERT_NE(g->riepilogo(), nullptr);
    emit g->trasformataScelta(4, 4);  // B's fourth block
    EXPECT_EQ(st().Campioni[1], 7);
    EXPECT_EQ(text("LOrario"), "11:00:03:0");
    EXPECT_EQ(find("LOrario")->toolTip(), QString("File aperto: ") + kDayB);
}

// A jump shows the time at once, as the next step would: the time of the
// block line just before the transform it lands on.
TEST_F(AnalysisFiles, JumpShowsTheTimeOfTheTransformJumpedTo) {
    click("Command5");
    struct Case { const char* button; const char* transform; const char* time; const char* analysed; };
    const Case cases[] = {
        {"Command23", "3", "10:00:04:0", "6"},  // entry 5 follows block line 4
        {"Command23", "0", "10:00:01:0", "3"},
        // "<" from 3: entry 1, after the start line; the aligned step reads
        // on to block line 1 and shows its time.
        {"Command22", "", "10:00:01:0", "2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        if (*c.transform) type("TTasformata", c.transform);
        click(c.button);
        EXPECT_EQ(text("LOrario"), c.time);
        EXPECT_EQ(text("LtrasformateAnalizzate"), c.analysed);
    }
}

TEST_F(AnalysisFiles, CheckDatiResultGoesWithItsFile) {
    click("Command3");
    EXPECT_EQ(text("LERRORE"), DataChecker::kOk);
    type("TFile", kDayB);
    EXPECT_EQ(text("LERRORE"), "") << "another name was typed";
    click("Command3");
    EXPECT_EQ(text("LERRORE"), DataChecker::kOk);
    click("Command5");  // Load of the file checked: the result stays
    EXPECT_EQ(text("LERRORE"), DataChecker::kOk);
}

TEST_F(AnalysisFiles, LongMessagesNeverResizeTheWindow) {
    w->show();
    processEvents();
    const QSize before = w->size();
    const QSize minimum = w->minimumSizeHint();
    type("TFile", "");  // CheckDati of the DATA folder itself: a long reason
    click("Command3");
    processEvents();
    auto* check = find<QLabel>("LERRORE");
    ASSERT_FALSE(check->text().isEmpty());
    const QString longNotice = QString("Load interrotto: ") + QString(300, QChar('x'));
    find<QLabel>("LAvvisi")->setText(longNotice);
    check->setText(check->text() + QString(300, QChar('y')));
    processEvents();
    w->grab();  // paint: the labels elide as they are drawn
    EXPECT_EQ(w->size(), before);
    EXPECT_EQ(w->minimumSizeHint(), minimum);
    EXPECT_TRUE(check->toolTip().startsWith(check->text())) << "the whole text is in the tooltip";
    EXPECT_TRUE(find("LAvvisi")->toolTip().startsWith(longNotice));
}

}  // namespace
