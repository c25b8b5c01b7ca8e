// The analysis window's two canvases with the controls placed on them: the
// signal canvas ipplot (pixels) and the chart canvas output (one bin
// across, 15 twips down) with its read-out box.
#include "analysiswindow/formanalisi.h"

#include "widgets/widgets.h"
#include "widgets/canvaswidget.h"
#include "canvas/twipgeometry.h"
#include "spectrum/readout.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

namespace {
// Two options of one choice on the same strip.
void pair(QWidget* parent, QRadioButton* a, QRadioButton* b) {
    // The group makes only these two buttons exclusive of each other, so the bar's other radio
    // pair stays a separate choice. The group is a child of parent and goes with it.
    auto* g = new QButtonGroup(parent);
    g->addButton(a);
    g->addButton(b);
}
}  // namespace

void FormAnalisi::buildSignalCanvas() {
    ipplot = new CanvasWidget(QStringLiteral("ipplot"), {20280, 3045}, Qt::black, CanvasUnits::pixels(), this);
    // The bar is kept in signalBar_ so that placeCanvasBars can later move it to the canvas's
    // corner.
    QFrame* bar = signalBar_ = canvasOverlay(ipplot);
    CAutoScale = make<QRadioButton>(bar, QStringLiteral("CAutoScale"), QStringLiteral("Autoscale"));
    CAutoScale->setChecked(true);
    Option1 = make<QRadioButton>(bar, QStringLiteral("Option1"), QStringLiteral("mV"));
    pair(bar, CAutoScale, Option1);
    TMaxValueRif = make<QLineEdit>(bar, QStringLiteral("TMaxValueRif"));
    TMaxValueRif->setText(QStringLiteral("150"));
    TMaxValueRif->setMaximumWidth(70);
    cSoloPunti = make<QCheckBox>(bar, QStringLiteral("cSoloPunti"), QStringLiteral("Solo Punti Campionati"));
    auto* header = make<QLabel>(bar, QStringLiteral("Label23"), QStringLiteral("Max                Min"));
    LMaxValueData = make<QLabel>(bar, QStringLiteral("LMaxValueData"), QStringLiteral("0"));
    LMinValueData = make<QLabel>(bar, QStringLiteral("LMinValueData"), QStringLiteral("0"));
    LVLevel = make<QLabel>(bar, QStringLiteral("LVLevel"), QStringLiteral("5.000V"));
    LVLevel->setStyleSheet(QStringLiteral("color: rgb(255,255,0); font-weight: bold;"));
    // Each value gets at least 60 pixels, because the bar is sized only once below and later
    // values must still fit.
    for (QLabel* l : {LMaxValueData, LMinValueData, LVLevel}) l->setMinimumWidth(60);
    auto* g = new QGridLayout(bar);
    g->setContentsMargins(4, 1, 4, 1);
    g->setVerticalSpacing(0);
    g->addWidget(CAutoScale, 0, 0);
    g->addWidget(Option1, 1, 0);
    g->addWidget(TMaxValueRif, 1, 1);
    g->addWidget(cSoloPunti, 0, 1);
    g->addWidget(header, 0, 2, 1, 2);
    g->addWidget(LMaxValueData, 1, 2);
    g->addWidget(LMinValueData, 1, 3);
    // LVLevel spans both rows of the fifth column.
    g->addWidget(LVLevel, 0, 4, 2, 1);
    // adjustSize fixes the bar's size from the grid now; placeCanvasBars depends on that width and
    // height.
    bar->adjustSize();
}

// This reads signalBar_ and chartBar_, so both build methods must have run first. Each bar sits 2
// pixels inside the edges: on a 1000 x 200 canvas, a 300 x 40 signal bar goes to (698, 158).
void FormAnalisi::placeCanvasBars() {
    // Signal controls bottom right, below the trace's full-scale band; chart
    // controls top right, above the full-scale line of the charts.
    signalBar_->move(ipplot->width() - signalBar_->width() - 2, ipplot->height() - signalBar_->height() - 2);
    chartBar_->move(output->width() - chartBar_->width() - 2, 2);
}

void FormAnalisi::buildChartCanvas() {
    output = new CanvasWidget(QStringLiteral("output"), {20295, 3855}, Qt::black, CanvasUnits::spectrum(), this);
    QFrame* bar = chartBar_ = canvasOverlay(output);
    OFFT = make<QRadioButton>(bar, QStringLiteral("OFFT"), QStringLiteral("FFT"));
    Option3 = make<QRadioButton>(bar, QStringLiteral("Option3"), QStringLiteral("Serie"));
    Option3->setChecked(true);
    pair(bar, OFFT, Option3);
    CAssi = make<QCheckBox>(bar, QStringLiteral("CAssi"), QStringLiteral("Assi"));
    CAssi->setChecked(true);
    CSoloP = make<QCheckBox>(bar, QStringLiteral("CSoloP"), QStringLiteral("Solo Punti "));
    CAutoscaleFFT = make<QRadioButton>(bar, QStringLiteral("CAutoscaleFFT"), QStringLiteral("Autoscale"));
    CAutoscaleFFT->setChecked(true);
    ValoreMAxFFT = make<QRadioButton>(bar, QStringLiteral("ValoreMAxFFT"), QStringLiteral("ValMax"));
    pair(bar, CAutoscaleFFT, ValoreMAxFFT);
    TMaxValueFFT = make<QLineEdit>(bar, QStringLiteral("TMaxValueFFT"));
    TMaxValueFFT->setText(QStringLiteral("10000"));
    TMaxValueFFT->setMaximumWidth(110);
    auto* g = new QGridLayout(bar);
    g->setContentsMargins(4, 1, 4, 1);
    g->setVerticalSpacing(0);
    g->addWidget(OFFT, 0, 0);
    g->addWidget(Option3, 1, 0);
    g->addWidget(CAssi, 0, 1);
    g->addWidget(CSoloP, 1, 1);
    g->addWidget(CAutoscaleFFT, 0, 2);
    g->addWidget(ValoreMAxFFT, 1, 2);
    // TMaxValueFFT spans both rows of the fourth column.
    g->addWidget(TMaxValueFFT, 0, 3, 2, 1);
    bar->adjustSize();

    // Read-out box: 2055 x 705 twips, pale yellow, hidden until a press.
    PInfo = make<QFrame>(output, QStringLiteral("PInfo"));
    // Wide enough that the value column shows ten integer digits in full.
    const int valueRoom = QFontMetrics(font()).horizontalAdvance(widestFullValue()) + 8;
    const QSize design = twipSize(2055, 705);
    // The value column is w - split - 4, about 11/20 of w, so the inverse gives the width it
    // needs. With valueRoom 100: 104 * 20 / 11 + 1 = 190, split = 85, and the column is 101
    // pixels.
    PInfo->setFixedSize(std::max(design.width(), (valueRoom + 4) * 20 / 11 + 1), design.height());
    PInfo->setAutoFillBackground(true);
    PInfo->setStyleSheet(QStringLiteral("#PInfo { background: rgb(255,255,144); border: 1px solid black; }"
                                        " QLabel { color: black; }"));
    auto* freqHeader = make<QLabel>(PInfo, QStringLiteral("Label16"), QStringLiteral("Freq.(hz)"));
    LFrq = make<QLabel>(PInfo, QStringLiteral("LFrq"), QStringLiteral("xxx"));
    auto* valueHeader = make<QLabel>(PInfo, QStringLiteral("Label17"), QStringLiteral("Valore"));
    LValue = make<QLabel>(PInfo, QStringLiteral("LValue"), QStringLiteral("xxx"));
    // A narrow column for the frequency, a wide one for the value.
    const int w = PInfo->width(), h = PInfo->height() / 2 - 2, split = w * 9 / 20;
    freqHeader->setGeometry(3, 2, split - 3, h);
    LFrq->setGeometry(3, 2 + h, split - 3, h);
    valueHeader->setGeometry(split + 2, 2, w - split - 4, h);
    LValue->setGeometry(split + 2, 2 + h, w - split - 4, h);
    // The box stays hidden until a press on output shows it.
    PInfo->hide();
}
