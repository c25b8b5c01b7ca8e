#pragma once
// The analysis window's behaviour: stored settings, "Load", the transform
// steps (ElaboraTrasformata) with their timer and speed, the signal plot,
// the read-out and the navigation. The reader, the index, the plot and the
// FFT are widget-free classes; this one moves texts and states between them
// and the controls of FormAnalisi.
//
// Split over five files: analisicontroller.cpp (wiring, settings, timers,
// window load and unload), elaboratrasformata.cpp (one step and what it
// draws and shows), navigazione.cpp ("Load", ">", "<", "Vai Alla
// trasformata", read-out), grafici.cpp (band chart, spectrum view, their
// choice and set-up), strumenti.cpp ("CheckDati", "Nuovo Offset", "SAVE
// EXCEL (TEST)").
#include "analysis/analisistate.h"
#include "analysis/transformreader.h"
#include "dayfile/dayindex.h"

#include <QColor>
#include <QObject>
#include <QPointF>
#include <QString>
#include <QTimer>
#include <optional>

class FormAnalisi;

class AnalisiController : public QObject {
    Q_OBJECT
public:
    explicit AnalisiController(FormAnalisi& form);
    ~AnalisiController() override;

    AnalisiState& state() { return s_; }
    const DayIndex& index() const { return index_; }
    bool FileAperto() const { return reader_.isOpen(); }

    void Form_Load();
    void Form_Unload();

    // One transform step.
    void ElaboraTrasformata();
    // Reads the next transform into the arrays and shows what it met.
    void CaricaDati();
    // Transforms Reale + i Immaginaria over NElementi and shows the time.
    void fft();
    // Draws Campioni on ipplot.
    void plotip();

    void loadIndex();   // "Load"
    void go();     // "GO"
    void stop();      // "STOP"
    void playTick();
    void paceChanged();
    void stepForward();  // ">"
    void stepBack();  // "<"
    void jumpToTransform();  // "Vai Alla trasformata"
    void elementsChosen(int k);
    void showReadOut(QPointF position);
    void hideReadOut();

    // Charts, tools and export.
    void checkData();   // "CheckDati"
    void openDayOverview();  // "Giornata": the overview of the day in TFile
    // The transform the overview of day file `path` picked: its index entry
    // `voce`, then one step, as "Vai Alla trasformata" with voce - 2 (entry 1
    // included). The index and the reader are made that file's first.
    void vaiAllaVoce(const QString& path, int voce);
    void requestNewOffset();   // "Nuovo Offset": RichiestaOffset = true
    void resetChart();   // "RESET GRAFICO"
    void saveWorkbook();  // "SAVE EXCEL (TEST)"
    void requestTimeStamp();   // "Scrivi Orario": RichiestaOrario = true
    void toggleBand(int k); // show or hide band k
    void showSpectrumChart();       // "FFT" selected
    void showSeriesChart();    // "Serie" selected

    // "DATA/" + TFile under the working folder.
    QString dayPath() const;
    // The window's own test for a day file: a regular file at the path.
    static bool EsisteFile(const QString& path);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void connectControls();
    void loadSettings();
    // A valid TN (a power of two 512..16384), else the box turns red.
    std::optional<int> lunghezzaTN();
    // TNuovoOffSet as a number; while it is not one, the box is red and the
    // last number stays in force.
    double offsetInForce();
    // Moves the reader to index entry k (opening the day file when it is
    // closed); false, with a beep, when there is no such entry or the file
    // ended before it.
    bool posiziona(int64_t k);
    // "Load" of the day file at path: its index. A reader holding another
    // file closes it, so that no step or jump reads one file at another's
    // positions.
    void caricaIndice(const QString& path);
    // The reader is done with its file: the next step starts a new pass.
    void closeReader();
    // A jump landed on index entry k: the counters and the time box say so.
    void afterJump(int64_t k);
    // LOrario's tooltip names the file the reader holds open.
    void showOpenFile();
    // A CheckDati result speaks of one file: cleared when another is named or loaded.
    void clearCheck();
    void showNotices();
    void missingFile();

    // Chart drawing, called by ElaboraTrasformata (its last step) and by
    // the window load and the chart choice (DisegnaAssi).
    void DisegnaSerie();
    void DisegnaSpettro();
    void DisegnaAssi();
    // TMaxValueFFT showing the full scale a chart used. Stored at most once
    // a second (and when the window goes): a store at every column would
    // cost a disk flush per transform.
    void showFullScale(const QString& text);
    void storeFullScale();  // now, the timer stopped

    FormAnalisi& f_;
    AnalisiState s_;
    TransformReader reader_;
    DayIndex index_;              // PosizioneTrasformata
    QString indexedPath_;         // the file the index was built from
    double offset_ = 0.0;         // last number in TNuovoOffSet
    bool stepping_ = false;       // a step is running
    bool loading_ = false;        // "Load" is running
    bool closing_ = false;        // the window is being closed
    int64_t skipped_ = 0;         // lines the reader skipped since it opened the file
    int64_t lastSkippedAt_ = -1;
    QString loadNotice_;          // why the last "Load" stopped early
    QString readNotice_;          // a read error that ended the day early
    QColor coloreTesto_{128, 255, 128};  // output's text colour; white once a grid was drawn
    bool checking_ = false;       // "CheckDati" is running
    bool cancelCheck_ = false;    // "CheckDati" pressed again: stop it
    QString checkedPath_;         // the file LERRORE speaks of ("" when it shows nothing)
    QTimer fullScaleStore_;       // a chart's full scale waiting to be stored
};
