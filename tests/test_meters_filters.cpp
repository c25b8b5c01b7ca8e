// Band-stop filters: the factor table built by "Applica", the marks on the
// filter strip, the rows saved and restored through the settings store, and
// the table that outlives the filter window.
#include "testsupport.h"

#include "panels/canvaspanel.h"
#include "app/mainfrm.h"
#include "session/livesession.h"
#include "panels/serialpanel.h"
#include "base/settings.h"
#include "canvas/canvas.h"
#include "widgets/canvaswidget.h"
#include "meters/filterstore.h"
#include "meters/filtertable.h"
#include "livewindows/formfiltri.h"
#include "livewindows/formvumeter.h"
#include "livewindows/meterframe.h"
#include "live/metercontroller.h"
#include "signal/samplebuffer.h"
#include "signal/spectrumstore.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <utility>
#include <vector>

namespace {

// Width in strip units that markStrip gives each bin, as the line checks below assert: bin i's
// mark runs from i × kBin to (i + 1) × kBin, so bin 22 starts near 988.7 and bin 32 ends at 33 ×
// kBin.
constexpr double kBin = 11505.0 / 256.0;

// Builds a filter row from its check state and the three box texts exactly as typed, so apply
// itself must parse them: decimal comma, empty boxes and words all reach it unchanged.
FilterRow row(bool on, const char* start, const char* end, const char* att) {
    return {on, QString::fromUtf8(start), QString::fromUtf8(end), QString::fromUtf8(att)};
}

// An inclusive run of bins, first..last, that should all hold the same factor after apply.
struct Span { int first, last; double factor; };

// One apply case: the six rows, the k passed to apply, the factor spans and marked bin ranges it
// should produce, and the rows whose result should report invalid(). The cases imply that a bin is
// frequency × k / 2 rounded to the nearest integer, with halves going to the even one. With k = 1,
// 43 and 63 Hz give bins 22 and 32 (21.5 and 31.5). With k = 2 they give bins 43 and 63.
struct TableCase {
    const char* name;
    FilterTable::Rows rows;
    int k;
    std::vector<Span> expect;            // factors inside these bins
    // Order matters here: markStrip's lines are compared one by one against these ranges taken in
    // sequence.
    std::vector<std::pair<int, int>> marks;  // marked bin ranges, in order
    // Indices of rows whose result must be invalid(); every row not listed must be valid.
    std::vector<int> invalidRows;
};

// Factor every bin should have after "Applica": 1 in 0..256, 0 above, then
// the expected spans on top.
std::vector<double> expectedTable(const std::vector<Span>& spans) {
    // Starts all zero, so every bin above 256 that no span touches is expected to stay closed.
    std::vector<double> f(FilterTable::kBins, 0.0);
    for (int i = 0; i <= 256; ++i) f[size_t(i)] = 1.0;
    // Spans are laid on in order, so a later span overwrites an earlier one where they overlap.
    // The "later row wins" case depends on this: bins 20..24 stay 0 and 25..35 become 0.5.
    for (const Span& s : spans)
        for (int i = s.first; i <= s.last; ++i) f[size_t(i)] = s.factor;
    return f;
}

}  // namespace

// A table that was never reset blocks everything, even bin 0. resetPass opens bins 0..256 with
// factor 1 and leaves 257 and above at 0. Filtra multiplies the value by the bin's factor. An
// index outside the table, below 0 or past the last bin, gives 0 rather than failing.
TEST(FilterTable, NewTableIsClosedUntilTheFirstReset) {
    FilterTable t;
    EXPECT_EQ(t.factor(0), 0.0);
    t.resetPass();
    EXPECT_EQ(t.factor(0), 1.0);
    EXPECT_EQ(t.factor(256), 1.0);
    EXPECT_EQ(t.factor(257), 0.0);
    EXPECT_EQ(t.factor(2048), 0.0);
    EXPECT_EQ(t.Filtra(100, 7.5), 7.5);
    EXPECT_EQ(t.Filtra(300, 7.5), 0.0);
    EXPECT_EQ(t.Filtra(-1, 7.5), 0.0);    // outside the table
    EXPECT_EQ(t.Filtra(2049, 7.5), 0.0);
}

// The factor is 1 − attenuation / 100: 100 gives 0, 50 gives 0.5, 0 gives 1, and 25,5 gives 0.745.
// In "bins above 512" the row covers bins 500..550 on the strip, but factors change only up to bin
// 512. In "overlapping rows" both rows are marked in full, 20..30 and then 25..35, while the
// factors show only the later row on 25..30.
TEST(FilterTable, ApplyBuildsTheFactorsOfTheEnabledRows) {
    TestEnvironment env;  // Italian: decimal comma
    const FilterRow off;
    const TableCase cases[] = {
        {"default row 0, k = 1: 43..63 Hz -> bins 22..32",
         {row(true, "43", "63", "100"), off, off, off, off, off}, 1, {{22, 32, 0.0}}, {{22, 32}}, {}},
        {"default row 0, k = 2: bins 43..63",
         {row(true, "43", "63", "100"), off, off, off, off, off}, 2, {{43, 63, 0.0}}, {{43, 63}}, {}},
        {"attenuation 50 halves",
         {row(true, "43", "63", "50"), off, off, off, off, off}, 1, {{22, 32, 0.5}}, {{22, 32}}, {}},
        {"attenuation 0 is marked but passes",
         {row(true, "43", "63", "0"), off, off, off, off, off}, 1, {{22, 32, 1.0}}, {{22, 32}}, {}},
        {"empty attenuation counts as 100",
         {row(true, "10", "12", ""), off, off, off, off, off}, 1, {{5, 6, 0.0}}, {{5, 6}}, {}},
        {"decimal comma",
         {row(true, "43,5", "44,9", "25,5"), off, off, off, off, off}, 1, {{22, 22, 0.745}}, {{22, 22}}, {}},
        {"start above end filters nothing",
         {row(true, "63", "43", "100"), off, off, off, off, off}, 1, {}, {}, {}},
        {"overlapping rows: the later row wins",
         {row(true, "40", "60", "100"), off, row(true, "50", "70", "50"), off, off, off}, 1,
         {{20, 24, 0.0}, {25, 35, 0.5}}, {{20, 30}, {25, 35}}, {}},
        {"all rows disabled",
         {row(false, "43", "63", "100"), off, off, off, off, off}, 1, {}, {}, {}},
        {"a disabled row is never read",
         {row(false, "abc", "", "-5"), off, off, off, off, off}, 1, {}, {}, {}},
        {"bins above 256 take a row's factor",
         {row(true, "600", "700", "50"), off, off, off, off, off}, 1, {{300, 350, 0.5}}, {{300, 350}}, {}},
        {"bins above 512 are marked but keep factor 0",
         {row(true, "1000", "1100", "50"), off, off, off, off, off}, 1, {{500, 512, 0.5}}, {{500, 550}}, {}},
        {"a frequency that is not a number skips the row",
         {row(true, "abc", "63", "100"), row(true, "10", "12", "100"), off, off, off, off}, 1,
         {{5, 6, 0.0}}, {{5, 6}}, {0}},
        {"an empty frequency skips the row",
         {row(true, "43", "", "100"), off, off, off, off, off}, 1, {}, {}, {0}},
        {"attenuation above 100 skips the row",
         {row(true, "43", "63", "150"), off, off, off, off, off}, 1, {}, {}, {0}},
        {"negative attenuation skips the row",
         {row(true, "43", "63", "-10"), off, off, off, off, off}, 1, {}, {}, {0}},
        {"attenuation that is not a number skips the row",
         {row(true, "43", "63", "molto"), off, off, off, off, off}, 1, {}, {}, {0}},
        {"a bin index beyond 16 bits skips the row",
         {row(true, "43", "70000", "100"), off, off, off, off, off}, 1, {}, {}, {0}},
        {"a negative start writes from bin 0",
         {row(true, "-10", "4", "100"), off, off, off, off, off}, 1, {{0, 2, 0.0}}, {{0, 2}}, {}},
    };
    // Each case gets a new table, so no factor is left over from the previous case.
    for (const TableCase& c : cases) {
        SCOPED_TRACE(c.name);
        FilterTable t;
        // apply returns one result per row; invalid() on each is checked below against
        // invalidRows.
        const FilterTable::Result r = t.apply(c.rows, c.k);
        const std::vector<double> want = expectedTable(c.expect);
        // The wrong counter stops the scan after five bad bins, so one broken case reports a few
        // bins instead of thousands.
        int wrong = 0;
        for (int i = 0; i < FilterTable::kBins && wrong < 5; ++i)
            if (std::abs(t.factor(i) - want[size_t(i)]) > 1e-12) {
                ADD_FAILURE() << "bin " << i << ": " << t.factor(i) << " instead of " << want[size_t(i)];
                ++wrong;
            }
        // Every one of the kRows rows is checked, so a row flagged invalid by mistake fails too,
        // not only a missing flag.
        for (int rr = 0; rr < FilterTable::kRows; ++rr) {
            const bool bad = std::find(c.invalidRows.begin(), c.invalidRows.end(), rr) != c.invalidRows.end();
            EXPECT_EQ(r[size_t(rr)].invalid(), bad) << "row " << rr;
        }
        // A recording canvas the size of the filter strip, 769 × 5 in twips, so the lines
        // markStrip draws can be read back as operations.
        RecordingCanvas strip({769, 5}, QColor(0, 255, 255), CanvasUnits::twips());
        FilterTable::markStrip(strip, r);
        size_t n = 0;
        // Expected line count is one per marked bin: a range 22..32 adds 11, and overlapping
        // ranges are counted twice because both rows draw.
        for (const auto& [first, last] : c.marks) n += size_t(last - first + 1);
        const auto lines = strip.lines();
        ASSERT_EQ(lines.size(), n);
        size_t at = 0;
        for (const auto& [first, last] : c.marks)
            for (int i = first; i <= last; ++i, ++at) {
                const auto& op = lines[at];
                EXPECT_DOUBLE_EQ(op.a.x(), i * kBin);
                EXPECT_DOUBLE_EQ(op.b.x(), (i + 1) * kBin);
                EXPECT_EQ(op.a.y(), 10.0);
                EXPECT_EQ(op.b.y(), 10.0);
                EXPECT_EQ(op.color, QColor(255, 0, 0));
                EXPECT_EQ(op.width, 6);
            }
    }
}

// A second apply with every row off reopens bins 0..256 but leaves bins above 256 as the first
// apply set them. Bin 300 keeps the 0.5 from a row that is no longer enabled.
TEST(FilterTable, FactorsAbove256SurviveTheNextApply) {
    TestEnvironment env;
    FilterTable t;
    const FilterRow off;
    t.apply({row(true, "600", "700", "50"), off, off, off, off, off}, 1);
    t.apply({off, off, off, off, off, off}, 1);
    EXPECT_EQ(t.factor(300), 0.5);
    EXPECT_EQ(t.factor(350), 0.5);
    EXPECT_EQ(t.factor(100), 1.0);
}

namespace {

// Owns a full main window and reaches its filter form and the settings section the form saves to.
// The destructor resets the window explicitly before the members go.
class FilterWindow {
public:
    FilterWindow() : w(std::make_unique<mainfrm>()) {}
    ~FilterWindow() { w.reset(); }
    FormFiltri* f() { return w->formFiltri.get(); }
    void applica() { QTest::mouseClick(f()->Command1, Qt::LeftButton); }
    // Reads a key with "<absent>" as default, so a key that was never saved differs from one saved
    // as an empty text.
    static QString setting(const QString& key) {
        return GetSetting(QString::fromLatin1(kSection), key, QStringLiteral("<absent>"));
    }
    static void store(const QString& key, const QString& value) {
        SaveSetting(QString::fromLatin1(kSection), key, value);
    }
    std::unique_ptr<mainfrm> w;
};

}  // namespace

// On a fresh store, row 0 shows 43, 63 and 100 but is unchecked, and rows 1..5 are empty. The
// session's table starts with the pass band: 0..256 pass and bins above are closed.
TEST(FilterWindow, FreshStoreShowsTheDesignRowsAndFiltersNothing) {
    TestEnvironment env;
    FilterWindow m;
    ASSERT_TRUE(m.w->formFiltri.exists());  // created hidden at start-up
    FormFiltri* f = m.f();
    EXPECT_FALSE(f->isVisible());
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Filtri Elimina Banda"));
    EXPECT_EQ(f->Frame1->title(), QStringLiteral("Filtro Frequenza ed Attenuazione"));
    EXPECT_EQ(f->Label1->text(), QStringLiteral("Dalla  frequenza"));
    EXPECT_EQ(f->Label2->text(), QStringLiteral("alla  frequenza  con attenuazione (%)"));
    EXPECT_EQ(f->Command1->text(), QStringLiteral("Applica"));
    EXPECT_EQ(f->findChild<QLineEdit*>(QStringLiteral("TFreqInizio_0"))->text(), QStringLiteral("43"));
    EXPECT_EQ(f->findChild<QLineEdit*>(QStringLiteral("TFreqFine_0"))->text(), QStringLiteral("63"));
    EXPECT_EQ(f->findChild<QLineEdit*>(QStringLiteral("TAttenuazione_0"))->text(), QStringLiteral("100"));
    for (int r = 0; r < 6; ++r) {
        EXPECT_FALSE(f->findChild<QCheckBox*>(QStringLiteral("CFiltro_%1").arg(r))->isChecked());
        if (r > 0) {
            EXPECT_TRUE(f->TFreqInizio[size_t(r)]->text().isEmpty());
            EXPECT_TRUE(f->TFreqFine[size_t(r)]->text().isEmpty());
            EXPECT_TRUE(f->TAttenuazione[size_t(r)]->text().isEmpty());
        }
    }
    for (int i = 0; i <= 256; ++i) ASSERT_EQ(m.w->session->filters.Filtra(i, 3.0), 3.0) << i;
    EXPECT_EQ(m.w->session->filters.Filtra(257, 3.0), 0.0);
    EXPECT_EQ(m.w->session->filters.Filtra(544, 3.0), 0.0);
}

// Row 0 is the default 43..63 at 100. Row 2's start "abc" and row 3's attenuation 120 are refused.
// Only row 0 acts, giving 11 marks on bins 22..32, and the strip is cleared before any mark is
// drawn.
TEST(FilterWindow, ApplicaFiltersMarksAndSavesAllRows) {
    TestEnvironment env;
    FilterWindow m;
    RecordingCanvas strip({769, 5}, QColor(0, 255, 255), CanvasUnits::twips());
    // Mirrors the filter strip's drawing into strip so the lines that Applica draws can be
    // counted.
    m.w->canvases->Picture1->canvas().setMirror(&strip);
    FormFiltri* f = m.f();
    f->CFiltro[0]->setChecked(true);
    f->CFiltro[2]->setChecked(true);
    f->TFreqInizio[2]->setText(QStringLiteral("abc"));
    f->TFreqFine[2]->setText(QStringLiteral("20"));
    f->CFiltro[3]->setChecked(true);
    f->TFreqInizio[3]->setText(QStringLiteral("2"));
    f->TFreqFine[3]->setText(QStringLiteral("4"));
    f->TAttenuazione[3]->setText(QStringLiteral("120"));
    m.applica();

    ASSERT_FALSE(strip.ops().empty());
    EXPECT_EQ(strip.ops().front().kind, RecordingCanvas::Op::Clear);
    const auto lines = strip.lines();
    ASSERT_EQ(lines.size(), 11u);
    EXPECT_DOUBLE_EQ(lines.front().a.x(), 22 * kBin);
    EXPECT_DOUBLE_EQ(lines.back().b.x(), 33 * kBin);
    for (int i = 22; i <= 32; ++i) EXPECT_EQ(m.w->session->filters.Filtra(i, 9.0), 0.0) << i;
    EXPECT_EQ(m.w->session->filters.Filtra(21, 9.0), 9.0);
    EXPECT_EQ(m.w->session->filters.Filtra(33, 9.0), 9.0);
    EXPECT_EQ(m.w->session->filters.Filtra(1, 9.0), 9.0);  // row 3 was refused
    // The refused boxes are shown in red, the others are not.
    EXPECT_TRUE(f->TFreqInizio[2]->styleSheet().contains(QStringLiteral("255,0,0")));
    // Only the box that made the row invalid turns red; row 2's end text 20 parses and stays
    // plain.
    EXPECT_FALSE(f->TFreqFine[2]->styleSheet().contains(QStringLiteral("255,0,0")));
    EXPECT_TRUE(f->TAttenuazione[3]->styleSheet().contains(QStringLiteral("255,0,0")));
    EXPECT_TRUE(f->TFreqInizio[0]->styleSheet().isEmpty());
    // A red box turns normal as soon as it is edited.
    f->TFreqInizio[2]->setFocus();
    // End then Backspace is a real edit of the red box, and that edit alone must clear its style.
    QTest::keyClick(f->TFreqInizio[2], Qt::Key_End);
    QTest::keyClick(f->TFreqInizio[2], Qt::Key_Backspace);
    EXPECT_TRUE(f->TFreqInizio[2]->styleSheet().isEmpty());

    // All six rows saved, texts as typed.
    const char* states[] = {"1", "0", "1", "1", "0", "0"};
    // Rows are saved whether valid or not. Rows 2 and 3 are stored as checked even though apply
    // refused them, and row 5's empty box is stored as an empty text rather than left absent.
    for (int r = 0; r < 6; ++r) EXPECT_EQ(m.setting(QStringLiteral("StatoFiltro%1").arg(r)), QLatin1String(states[r])) << r;
    EXPECT_EQ(m.setting(QStringLiteral("TFreqInizioFiltro0")), QStringLiteral("43"));
    EXPECT_EQ(m.setting(QStringLiteral("TFreqFineFiltro0")), QStringLiteral("63"));
    EXPECT_EQ(m.setting(QStringLiteral("TAttenuazioneFiltro0")), QStringLiteral("100"));
    EXPECT_EQ(m.setting(QStringLiteral("TFreqInizioFiltro2")), QStringLiteral("abc"));
    EXPECT_EQ(m.setting(QStringLiteral("TAttenuazioneFiltro3")), QStringLiteral("120"));
    EXPECT_EQ(m.setting(QStringLiteral("TFreqInizioFiltro5")), QString());

    // With every row off the strip is cleared and the pass band restored.
    for (QCheckBox* c : f->CFiltro) c->setChecked(false);
    // Clears the recorded operations so the check below sees only what the second Applica draws: a
    // single Clear and no marks.
    strip.reset();
    m.applica();
    EXPECT_EQ(strip.ops().size(), 1u);
    EXPECT_EQ(strip.ops().front().kind, RecordingCanvas::Op::Clear);
    EXPECT_EQ(m.w->session->filters.Filtra(25, 9.0), 9.0);
    EXPECT_EQ(m.setting(QStringLiteral("StatoFiltro0")), QStringLiteral("0"));
    // Detaches the mirror before the end of the test. strip is declared after m, so it is
    // destroyed first, and this leaves the canvas no pointer to it.
    m.w->canvases->Picture1->canvas().setMirror(nullptr);
}

// Applica reads the serial panel's 512 box when clicked. With it checked, 43..63 Hz map to bins
// 43..63 instead of 22..32. Unchecking it later leaves the table alone, so bin 25 still passes and
// bin 43 stays closed.
TEST(FilterWindow, ApplicaUsesThe512BoxAtThatMoment) {
    TestEnvironment env;
    FilterWindow m;
    m.f()->CFiltro[0]->setChecked(true);
    m.w->serial->C512->setChecked(true);
    m.applica();
    EXPECT_EQ(m.w->session->filters.Filtra(42, 1.0), 1.0);
    EXPECT_EQ(m.w->session->filters.Filtra(43, 1.0), 0.0);
    EXPECT_EQ(m.w->session->filters.Filtra(63, 1.0), 0.0);
    EXPECT_EQ(m.w->session->filters.Filtra(64, 1.0), 1.0);
    m.w->serial->C512->setChecked(false);  // no effect until the next "Applica"
    EXPECT_EQ(m.w->session->filters.Filtra(43, 1.0), 0.0);
    EXPECT_EQ(m.w->session->filters.Filtra(25, 1.0), 1.0);
}

TEST(FilterWindow, RestoreStopsAtTheFirstUnreadableRow) {
    // flags are the stored check states per row, with nullptr meaning the key is never stored.
    // restored is how many leading rows should be loaded before the first row whose state is
    // missing or not exactly 0 or 1.
    struct Case { const char* name; std::vector<const char*> flags; int restored; };
    const Case cases[] = {
        {"row 2 absent", {"1", "0", nullptr, "1", "1", "1"}, 2},
        {"row 1 not a number", {"0", "si", "1", "1", "1", "1"}, 1},
        {"row 0 not a check state", {"2", "1", "1", "1", "1", "1"}, 0},
        {"all six", {"1", "0", "0", "0", "1", "0"}, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new environment per case, so each case's stored rows are read by a window created in
        // that same environment.
        TestEnvironment env;
        for (int r = 0; r < 6; ++r) {
            if (c.flags[size_t(r)]) FilterWindow::store(QStringLiteral("StatoFiltro%1").arg(r), QLatin1String(c.flags[size_t(r)]));
            FilterWindow::store(QStringLiteral("TFreqInizioFiltro%1").arg(r), QString::number(100 + r));
            FilterWindow::store(QStringLiteral("TFreqFineFiltro%1").arg(r), QString::number(110 + r));
            // Row 4's attenuation is never stored, and a restored row 4 must then show an empty
            // box.
            if (r != 4) FilterWindow::store(QStringLiteral("TAttenuazioneFiltro%1").arg(r), QStringLiteral("50"));
        }
        FilterWindow m;
        FormFiltri* f = m.f();
        for (int r = 0; r < 6; ++r) {
            // Rows from the first unreadable one onward keep the form's defaults, including row
            // 0's 43 when row 0 itself is unreadable.
            if (r < c.restored) {
                EXPECT_EQ(f->CFiltro[size_t(r)]->isChecked(), QLatin1String(c.flags[size_t(r)]) == QLatin1String("1")) << r;
                EXPECT_EQ(f->TFreqInizio[size_t(r)]->text(), QString::number(100 + r)) << r;
                EXPECT_EQ(f->TFreqFine[size_t(r)]->text(), QString::number(110 + r)) << r;
                EXPECT_EQ(f->TAttenuazione[size_t(r)]->text(), r == 4 ? QString() : QStringLiteral("50")) << r;
            } else {
                EXPECT_FALSE(f->CFiltro[size_t(r)]->isChecked()) << r;
                EXPECT_EQ(f->TFreqInizio[size_t(r)]->text(), r == 0 ? QStringLiteral("43") : QString()) << r;
            }
        }
        // Restored rows do not act until "Applica".
        for (int i = 0; i <= 256; ++i) ASSERT_EQ(m.w->session->filters.Filtra(i, 2.0), 2.0) << i;
    }
}

// Closing the filter window destroys the form but not the session's table, which keeps filtering
// bin 25. Showing it again loads the saved rows, so the unsaved 10 is lost. The load also resets
// the table to the pass band until Applica is clicked again.
TEST(FilterWindow, TableOutlivesTheWindowAndReopeningResetsIt) {
    TestEnvironment env;
    FilterWindow m;
    m.f()->CFiltro[0]->setChecked(true);
    m.applica();
    m.f()->TFreqInizio[0]->setText(QStringLiteral("10"));  // never saved
    m.w->formFiltri.close();
    processEvents();
    ASSERT_FALSE(m.w->formFiltri.exists());
    EXPECT_EQ(m.w->session->filters.Filtra(25, 4.0), 0.0);  // still filtering

    FormFiltri* f = m.w->formFiltri.show();
    EXPECT_TRUE(f->isVisible());
    EXPECT_TRUE(f->CFiltro[0]->isChecked());
    EXPECT_EQ(f->TFreqInizio[0]->text(), QStringLiteral("43"));  // the unsaved edit is lost
    EXPECT_EQ(m.w->session->filters.Filtra(25, 4.0), 4.0);  // the load reset the pass band
    m.applica();
    EXPECT_EQ(m.w->session->filters.Filtra(25, 4.0), 0.0);
}

// The inner scope destroys the first window, so the second one is a restart that reads only what
// Applica saved. Rows come back but do not act until Applica. 45..55 then cover bins 22..28, and
// bin 25 gets 1 − 80,5 / 100 = 0.195.
TEST(FilterWindow, SavedRowsComeBackAfterARestart) {
    TestEnvironment env;
    {
        FilterWindow m;
        m.f()->CFiltro[1]->setChecked(true);
        m.f()->TFreqInizio[1]->setText(QStringLiteral("45"));
        m.f()->TFreqFine[1]->setText(QStringLiteral("55"));
        m.f()->TAttenuazione[1]->setText(QStringLiteral("80,5"));
        m.applica();
    }
    FilterWindow m;
    EXPECT_TRUE(m.f()->CFiltro[1]->isChecked());
    EXPECT_EQ(m.f()->TFreqInizio[1]->text(), QStringLiteral("45"));
    EXPECT_EQ(m.f()->TAttenuazione[1]->text(), QStringLiteral("80,5"));
    EXPECT_EQ(m.w->session->filters.Filtra(25, 1.0), 1.0);
    m.applica();
    EXPECT_NEAR(m.w->session->filters.Filtra(25, 1.0), 0.195, 1e-12);
}

// 45..55 Hz at k = 1 become bins 22..28 (22.5 and 27.5 rounded to the even bin), attenuated fully.
// The tones at bins 25 and 10 put one tone inside the band and one outside.
TEST(FilterWindow, FilteredBinsReachTheSpectrumAndTheMeters) {
    TestEnvironment env;
    FilterWindow m;
    m.f()->CFiltro[0]->setChecked(true);
    m.f()->TFreqInizio[0]->setText(QStringLiteral("45"));
    m.f()->TFreqFine[0]->setText(QStringLiteral("55"));
    m.applica();
    // Tones of 25 and 10 cycles per block: bin 25 lies in the row (bins 22..28), bin 10 does not.
    FunctionGenerator& s = Segnale();
    // Sample index i carries phase i − 1, so the tone starts at zero on index 1, and index 0 holds
    // the value one step before.
    for (int i = 0; i <= 1024; ++i)
        s.LoadVad(100.0 * std::sin(2 * M_PI * 25.0 * (i - 1) / 1024.0) +
                      100.0 * std::sin(2 * M_PI * 10.0 * (i - 1) / 1024.0), i);
    m.w->canvases->Command4->setEnabled(true);
    // After this click the spectrum and meters reflect the loaded samples, as the checks below
    // read them.
    QTest::mouseClick(m.w->canvases->Command4, Qt::LeftButton);
    for (int i = 22; i <= 28; ++i) EXPECT_EQ(Spettro().value(i), 0.0) << i;
    // A tone of amplitude 100 over 1024 samples is expected at (512 × 100)² in its bin, within
    // 0.1%.
    EXPECT_NEAR(Spettro().value(10), 512.0 * 512.0 * 100.0 * 100.0, 1e-3 * 512.0 * 512.0 * 100.0 * 100.0);
    EXPECT_LT(m.w->session->meters.DammiVUmeterValue(5), 1e-6);  // bins 25..29
    EXPECT_GT(m.w->session->meters.DammiVUmeterValue(2), 1e9);   // bins 10..14
    EXPECT_EQ(m.w->formVuMeter.peek()->frame->bars.height[2], 3915);
}
