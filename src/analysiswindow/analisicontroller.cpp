/*
 * Connects the analysis window's buttons, boxes and timers to AnalisiController's handlers, loads
 * the stored box texts and runs the play timer's start, stop and pace. The constructor wires
 * everything once. Form_Load then sets the transform length, draws the axes, reads the settings
 * and shows the open file. Form_Unload stops both timers, stores any pending full scale and closes
 * the reader. Settings live in section kSection, and each box saves its text on every later
 * change. fullScaleStore_ is a one-second single-shot timer whose pending store is written out at
 * unload and in the destructor, so it is never lost.
 */
#include "base/paths.h"
#include "analysiswindow/analisicontroller.h"

#include "analysiswindow/formanalisi.h"
#include "widgets/elidedlabel.h"
#include "base/numbers.h"
#include "base/platform.h"
#include "base/settings.h"
#include "widgets/widgets.h"
#include "widgets/canvaswidget.h"
#include "spectrum/fft.h"

#include <QCheckBox>
#include <QEvent>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTimer>

namespace {
const QString kSectionName = QString::fromLatin1(kSection);
}  // namespace

AnalisiController::AnalisiController(FormAnalisi& form) : f_(form) { connectControls(); }

AnalisiController::~AnalisiController() {
    // A full scale still waiting for its timer is written now, before the timer is destroyed with
    // the controller.
    if (fullScaleStore_.isActive()) storeFullScale();
}

void AnalisiController::connectControls() {
    const std::pair<QAbstractButton*, void (AnalisiController::*)()> clicks[] = {
        {f_.Command5, &AnalisiController::loadIndex},   {f_.CPARTI, &AnalisiController::go},
        {f_.CSTOP, &AnalisiController::stop},         {f_.Command16, &AnalisiController::stepForward},
        {f_.Command22, &AnalisiController::stepBack}, {f_.Command23, &AnalisiController::jumpToTransform},
        {f_.Command3, &AnalisiController::checkData},   {f_.Command8, &AnalisiController::requestNewOffset},
        {f_.Command7, &AnalisiController::resetChart},   {f_.Command11, &AnalisiController::saveWorkbook},
        {f_.Command6, &AnalisiController::requestTimeStamp},   {f_.OFFT, &AnalisiController::showSpectrumChart},
        {f_.Option3, &AnalisiController::showSeriesChart},     {f_.CGiornata, &AnalisiController::openDayOverview},
    };
    for (const auto& [button, handler] : clicks) connect(button, &QAbstractButton::clicked, this, handler);
    // Radio k asks for 512 << k elements: 512 for k = 0, 1024 for k = 1, up to 16384 for k = 5.
    for (int k = 0; k < 6; ++k)
        connect(f_.OElem[size_t(k)], &QAbstractButton::clicked, this, [this, k] { elementsChosen(k); });
    // The filter lets a press on band label k toggle band k, as handled in eventFilter.
    for (QLabel* l : f_.LFreq) l->installEventFilter(this);

    const std::pair<QPushButton*, int> speeds[] = {{f_.Command9, 10}, {f_.Command10, 250}, {f_.Command18, 500}};
    for (const auto& speed : speeds)
        connect(speed.first, &QPushButton::clicked, this, [this, v = speed.second] { f_.HScroll1->setValue(v); });
    connect(f_.HScroll1, &QScrollBar::valueChanged, this, &AnalisiController::paceChanged);
    connect(f_.TimerPlay, &QTimer::timeout, this, &AnalisiController::playTick);
    connect(f_.TimerVisInfo, &QTimer::timeout, this, &AnalisiController::hideReadOut);
    connect(f_.output, &CanvasWidget::pressed, this, [this](QPointF p, Qt::MouseButton) { showReadOut(p); });
    connect(f_.TN, &QLineEdit::textChanged, this, [this] { lunghezzaTN(); });
    connect(f_.TFile, &QLineEdit::textChanged, this, [this] {
        // While CheckDati runs, edits are ignored. Otherwise the result is cleared only when the
        // path now differs from the checked one, so retyping the same name keeps it.
        if (!checking_ && dayPath() != checkedPath_) clearCheck();
    });
    connect(f_.TNuovoOffSet, &QLineEdit::textChanged, this, [this] { offsetInForce(); });
    fullScaleStore_.setSingleShot(true);
    fullScaleStore_.setInterval(1000);
    connect(&fullScaleStore_, &QTimer::timeout, this, &AnalisiController::storeFullScale);
}

void AnalisiController::Form_Load() {
    // Writing "1024" into TN fires lunghezzaTN, which validates the box and clears any red mark.
    s_.NElementi = 1024;
    f_.TN->setText(QStringLiteral("1024"));
    DisegnaAssi();
    s_.CancellaGrafico = true;
    loadSettings();
    s_.BandaVisibile.fill(true);
    showOpenFile();
}

void AnalisiController::loadSettings() {
    struct Stored {
        QLineEdit* box;
        const char* key;
        const char* def;
    };
    const Stored stored[] = {
        {f_.TMaxValueFFT, "MAXVALUEANALISI", "1000000"},
        {f_.TElementiSerie, "TElementiSerie", "10"},
        {f_.TPassoSerie, "TPassoSerie", "3"},
        {f_.TSecondiAggData, "TSecondiAggData", "60"},
        {f_.TFile, "TFileANALISI", "TERRAVIGIL2016-11-10.txt"},
    };
    SettingsStore::Values written;
    for (const Stored& st : stored) {
        const QString key = QString::fromLatin1(st.key);
        // The textChanged connection is made only after this setText, so the initial fill saves
        // nothing key by key; all keys are written once below.
        st.box->setText(GetSetting(kSectionName, key, QString::fromLatin1(st.def)));
        written.emplace_back(key, st.box->text());
        // Every later change of the text is stored at once.
        connect(st.box, &QLineEdit::textChanged, this, [key](const QString& text) { SaveSetting(kSectionName, key, text); });
    }
    // Filling the fields writes them back, in one replacement of the file.
    SaveSettings(kSectionName, written);
    // The word True or False, in any letter case; anything else reads as false.
    const QString fixed = GetSetting(kSectionName, QStringLiteral("ValoreMAxFFT"), QStringLiteral("false"));
    // For example " TRUE " or "true" checks ValMax, while "1" or "yes" leaves Autoscale.
    if (fixed.trimmed().compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0) f_.ValoreMAxFFT->setChecked(true);
    // Only a click on "ValMax" is stored; "Autoscale" stores nothing.
    connect(f_.ValoreMAxFFT, &QRadioButton::clicked, this,
            [] { SaveSetting(kSectionName, QStringLiteral("ValoreMAxFFT"), QStringLiteral("True")); });
}

void AnalisiController::Form_Unload() {
    // This is set before the timers stop so that a Load loop still running sees it at its next
    // check.
    closing_ = true;  // ends a "Load" in progress
    f_.TimerPlay->stop();
    f_.TimerVisInfo->stop();
    if (fullScaleStore_.isActive()) storeFullScale();
    if (reader_.isOpen()) closeReader();
}

void AnalisiController::go() {
    f_.TimerPlay->start();
    ElaboraTrasformata();
}

void AnalisiController::stop() { f_.TimerPlay->stop(); }

void AnalisiController::playTick() { ElaboraTrasformata(); }

// The scroll range 10..500 maps to intervals of 500..10 ms, so a higher value plays faster.
void AnalisiController::paceChanged() { f_.TimerPlay->setInterval(510 - f_.HScroll1->value()); }

void AnalisiController::elementsChosen(int k) { f_.TN->setText(QString::number(512 << k)); }

bool AnalisiController::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress) {
        // Only presses on one of the 32 band labels are consumed; every other event goes to the
        // default handling.
        for (int k = 0; k < 32; ++k)
            if (watched == f_.LFreq[size_t(k)]) {
                toggleBand(k);
                return true;
            }
    }
    return QObject::eventFilter(watched, event);
}
