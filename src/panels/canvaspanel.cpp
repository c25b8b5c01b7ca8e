/*
 * Lays out the signal canvas ipplot across the top and, below it, the filter strip Picture1 over
 * the spectrum canvas output, with a column of text beside them. Each canvas's controls sit in an
 * overlay frame placed on the canvas itself. Sizes given in twips are converted to pixels with
 * twipsPerPixel. setGrowth resizes the canvases and then calls placeCanvases to reposition the
 * strip, the spectrum canvas and both overlays, so positions follow every size change. The
 * constructor calls placeCanvases once, after both overlays have been given their sizes.
 */
#include "panels/canvaspanel.h"

#include "widgets/widgets.h"
#include "widgets/canvaswidget.h"
#include "spectrum/readout.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

CanvasPanel::CanvasPanel(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("Frame5"));
    // n twips are n / t pixels; for example, 705 twips at 15 twips per pixel give 47 pixels.
    const double t = twipsPerPixel();

    // --- signal canvas: 20100 x 3045 twips, pixel units
    ipplot = new CanvasWidget(QStringLiteral("ipplot"), {20100, 3045}, Qt::black, CanvasUnits::pixels(), this);
    sigBar = canvasOverlay(ipplot);
    CAutoScale = make<QRadioButton>(sigBar, QStringLiteral("CAutoScale"), QStringLiteral("Autoscale"));
    CAutoScale->setChecked(true);
    Option1 = make<QRadioButton>(sigBar, QStringLiteral("Option1"), QStringLiteral("mV"));
    TMaxValueRif = make<QLineEdit>(sigBar, QStringLiteral("TMaxValueRif"));
    TMaxValueRif->setText(QStringLiteral("150"));
    TMaxValueRif->setMaximumWidth(70);
    cSoloPunti = make<QCheckBox>(sigBar, QStringLiteral("cSoloPunti"), QStringLiteral("Solo Punti Campionati"));
    Label23 = make<QLabel>(sigBar, QStringLiteral("Label23"), QStringLiteral("Max                Min"));
    LMaxValueData = make<QLabel>(sigBar, QStringLiteral("LMaxValueData"), QStringLiteral("0"));
    LMinValueData = make<QLabel>(sigBar, QStringLiteral("LMinValueData"), QStringLiteral("0"));
    LVLevel = make<QLabel>(sigBar, QStringLiteral("LVLevel"), QStringLiteral("5.000V"));
    LVLevel->setStyleSheet(QStringLiteral("color: rgb(255,255,0); font-weight: bold;"));
    for (QLabel* l : {LMaxValueData, LMinValueData, LVLevel}) l->setMinimumWidth(60);
    Line2 = make<QFrame>(sigBar, QStringLiteral("Line2"));
    Line2->setFrameShape(QFrame::VLine);
    auto* sg = new QGridLayout(sigBar);
    sg->setContentsMargins(4, 1, 4, 1);
    sg->setVerticalSpacing(0);
    sg->addWidget(CAutoScale, 0, 0);
    sg->addWidget(Option1, 1, 0);
    sg->addWidget(TMaxValueRif, 1, 1);
    sg->addWidget(cSoloPunti, 0, 1);
    // Two rows: Line2 spans both rows as a separator, and LVLevel spans both rows at the right
    // end.
    sg->addWidget(Line2, 0, 2, 2, 1);
    sg->addWidget(Label23, 0, 3, 1, 2);
    sg->addWidget(LMaxValueData, 1, 3);
    sg->addWidget(LMinValueData, 1, 4);
    sg->addWidget(LVLevel, 0, 5, 2, 1);
    // The overlay takes its final size here, which placeCanvases needs to put it in the canvas's
    // corner.
    sigBar->adjustSize();

    // --- filter strip (11535 x 80 twips, twip units) and spectrum canvas
    // (17085 x 3765 twips, bins across and 15-twip units down)
    spectrumArea = new QWidget(this);
    Picture1 = new CanvasWidget(QStringLiteral("Picture1"), {11535, 80}, QColor(0, 255, 255), CanvasUnits::twips(), spectrumArea);
    output = new CanvasWidget(QStringLiteral("output"), {17085, 3765}, Qt::black, CanvasUnits::spectrum(), spectrumArea);

    specBar = canvasOverlay(output);
    CAutoscaleFFT = make<QRadioButton>(specBar, QStringLiteral("CAutoscaleFFT"), QStringLiteral("Autoscale"));
    CAutoscaleFFT->setChecked(true);
    ValoreMAxFFT = make<QRadioButton>(specBar, QStringLiteral("ValoreMAxFFT"), QStringLiteral("ValMax"));
    TMaxValueFFT = make<QLineEdit>(specBar, QStringLiteral("TMaxValueFFT"));
    TMaxValueFFT->setText(QStringLiteral("10000"));
    TMaxValueFFT->setMaximumWidth(110);
    CSoloP = make<QCheckBox>(specBar, QStringLiteral("CSoloP"), QStringLiteral("Solo Punti "));
    Command4 = make<QPushButton>(specBar, QStringLiteral("Command4"), QStringLiteral("FFT ELABORA!"));
    Command4->setEnabled(false);
    Frame11 = make<QGroupBox>(specBar, QStringLiteral("Frame11"), QStringLiteral("Frame11"));
    Optpower = make<QRadioButton>(Frame11, QStringLiteral("Optpower"), QStringLiteral("Spettro"));
    Optpower->setChecked(true);
    Optphase = make<QRadioButton>(Frame11, QStringLiteral("Optphase"), QStringLiteral("Fase"));
    auto* f11 = new QHBoxLayout(Frame11);
    f11->addWidget(Optpower);
    f11->addWidget(Optphase);
    // Frame11 and its buttons are built but hidden, and a hidden widget takes no room in the
    // layout.
    Frame11->hide();
    Frame9 = make<QGroupBox>(specBar, QStringLiteral("Frame9"));
    CAssi = make<QCheckBox>(Frame9, QStringLiteral("CAssi"), QStringLiteral("Assi"));
    CAssi->setChecked(true);
    Command2 = make<QPushButton>(Frame9, QStringLiteral("Command2"), QStringLiteral("Visualizza"));
    Command1 = make<QPushButton>(Frame9, QStringLiteral("Command1"), QStringLiteral("Cancella"));
    auto* f9 = new QHBoxLayout(Frame9);
    f9->addWidget(CAssi);
    f9->addWidget(Command2);
    f9->addWidget(Command1);
    Frame9->hide();
    auto* og = new QGridLayout(specBar);
    og->setContentsMargins(4, 1, 4, 1);
    og->setVerticalSpacing(0);
    og->addWidget(CAutoscaleFFT, 0, 0);
    og->addWidget(ValoreMAxFFT, 1, 0);
    // The value box and the process button each span both rows.
    og->addWidget(TMaxValueFFT, 0, 1, 2, 1);
    og->addWidget(CSoloP, 0, 2);
    og->addWidget(Command4, 0, 3, 2, 1);
    og->addWidget(Frame11, 0, 4, 2, 1);
    og->addWidget(Frame9, 0, 5, 2, 1);
    specBar->adjustSize();
    placeCanvases();

    // Read-out box: 2055 x 705 twips, light yellow, hidden until a press.
    PInfo = make<QFrame>(output, QStringLiteral("PInfo"));
    // Wide enough that the value column shows ten integer digits in full.
    const int valueRoom = QFontMetrics(font()).horizontalAdvance(widestFullValue()) + 8;
    // The width is the larger of 2055 twips and twice (valueRoom + 4). For example, at 15 twips
    // per pixel 2055 twips is 137, so a valueRoom of 90 gives 188 and wins. The value column is
    // then at least valueRoom wide.
    PInfo->setFixedSize(std::max(int(std::lround(2055 / t)), 2 * (valueRoom + 4)), int(std::lround(705 / t)));
    PInfo->setAutoFillBackground(true);
    PInfo->setStyleSheet(QStringLiteral("#PInfo { background: rgb(255,255,144); } QLabel { color: black; }"));
    Shape1 = make<ShapeWidget>(PInfo, QStringLiteral("Shape1"));
    Shape1->setFilled(false);
    // Shape1 covers the whole box and draws its outline only.
    Shape1->setGeometry(0, 0, PInfo->width(), PInfo->height());
    Label6 = make<QLabel>(PInfo, QStringLiteral("Label6"), QStringLiteral("Freq.(hz)"));
    LFrq = make<QLabel>(PInfo, QStringLiteral("LFrq"), QStringLiteral("xxx"));
    Label8 = make<QLabel>(PInfo, QStringLiteral("Label8"), QStringLiteral("Valore"));
    LValue = make<QLabel>(PInfo, QStringLiteral("LValue"), QStringLiteral("xxx"));
    // Two columns: captions at y 2 and values at y 22, each half - 4 wide. Since half is at least
    // valueRoom + 4, the value column is at least valueRoom wide.
    const int half = PInfo->width() / 2;
    Label6->setGeometry(4, 2, half - 4, 20);
    LFrq->setGeometry(4, 22, half - 4, 20);
    Label8->setGeometry(half + 2, 2, half - 4, 20);
    LValue->setGeometry(half + 2, 22, half - 4, 20);
    PInfo->hide();

    Line1 = make<QFrame>(this, QStringLiteral("Line1"));
    Line1->setFrameShape(QFrame::HLine);
    Line1->setFrameShadow(QFrame::Sunken);
    // Rewritten by every cycle: a slot of its own, so that never lays out the window.
    auto* timeSlot = new FixedSlot(this);
    LElaborazione = make<QLabel>(timeSlot, QStringLiteral("LElaborazione"), QStringLiteral("Tempo Elaborazione"));
    // The slot's size is fixed from the label's initial text.
    timeSlot->setHint(LElaborazione->sizeHint());
    Label10 = make<QLabel>(this, QStringLiteral("Label10"),
        QStringLiteral("Elaborazione Segnale con Trasformata Veloce di Fourier (cliccare con il mouse per visulizzare frequenza e valore)"));
    Label10->setWordWrap(true);

    auto* side = new QVBoxLayout;
    side->addWidget(Label10);
    side->addWidget(Line1);
    side->addWidget(timeSlot);
    side->addStretch();

    auto* g = new QGridLayout(this);
    g->setContentsMargins(0, 0, 0, 0);
    g->setSpacing(4);
    g->addWidget(ipplot, 0, 0, 1, 2);
    g->addWidget(spectrumArea, 1, 0);
    g->addLayout(side, 1, 1);
    // Only the side column stretches, so spare width goes to the text while spectrumArea keeps its
    // fixed size.
    g->setColumnStretch(1, 1);
}

void CanvasPanel::holdRepaints(bool hold) {
    for (CanvasWidget* c : {ipplot, output, Picture1}) c->holdRepaints(hold);
}

void CanvasPanel::setGrowth(QSize d) {
    // Never below three fifths of the design size: past that the window scrolls.
    CanvasWidget::shareGrowth(ipplot, output, d);
    // The filter strip stretches with the spectrum's bins.
    const double sx = double(output->width()) / output->designSize().width();
    Picture1->setDisplaySize({int(std::lround(Picture1->designSize().width() * sx)), Picture1->designSize().height()});
    placeCanvases();
}

void CanvasPanel::placeCanvases() {
    const double sx = double(output->width()) / output->designSize().width();
    // The strip starts 60 twips left of the spectrum canvas.
    const int canvasLeft = int(std::lround(60 / twipsPerPixel() * sx));
    Picture1->move(0, 0);
    output->move(canvasLeft, Picture1->height());
    // Sizing the area to exactly cover the strip and the canvas keeps the grid from stretching or
    // cropping them.
    spectrumArea->setFixedSize(canvasLeft + output->width(), Picture1->height() + output->height());
    // Signal controls bottom right, below the trace's full-scale band;
    // spectrum controls top right, above the spectrum's full-scale line.
    sigBar->move(ipplot->width() - sigBar->width() - 2, ipplot->height() - sigBar->height() - 2);
    specBar->move(output->width() - specBar->width() - 2, 2);
}
