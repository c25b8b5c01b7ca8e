/*
 * Builds the fixed-size VU meter window: the meter frame with its band bars on top, the Reset
 * button, the "Max" box, the full-scale box and the read-out label in a column to its right, and
 * the pen canvas below. Form_Load puts the ten band names on the canvas, draws the pen baselines
 * and ties the full-scale box to the session's text. Reset clears the session's maximum and the
 * bars' peaks, a click on a bar shows that band's value, and a double-click on the canvas clears
 * the pens.
 */
#include "livewindows/formvumeter.h"

#include "session/livesession.h"
#include "widgets/widgets.h"
#include "widgets/windowplace.h"
#include "widgets/canvaswidget.h"
#include "livewindows/meterframe.h"
#include "canvas/twipgeometry.h"

#include <QCheckBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

FormVuMeter::FormVuMeter(LiveSession& session, QWidget* parent) : QWidget(parent), session_(session) {
    setObjectName(QStringLiteral("FormVuMeter"));
    setWindowTitle(QStringLiteral("VU METER 0Hz - 100Hz"));
    setFont(meterFont());

    frame = new MeterFrame(10, 10,
        QStringLiteral("00-09   10-19   20-29   30-39   40-49   50-59   60-69   70-79   80-89  90-99"),
        MeterBars::barLeft(0) + MeterBars::kWidth / 2.0, 540, this);
    frame->move(twipsToPixels(60), twipsToPixels(60));
    // The side column starts 300 twips right of the frame's right edge.
    const int side = frame->x() + frame->width() + twipsToPixels(300);

    Command1 = make<QPushButton>(this, QStringLiteral("Command1"), QStringLiteral("Reset"));
    Command1->setGeometry(side, twipsToPixels(240), twipsToPixels(1215), twipsToPixels(375));
    CVM = make<QCheckBox>(this, QStringLiteral("CVM"), QStringLiteral("Max"));
    CVM->setGeometry(side, twipsToPixels(800), twipsToPixels(900), twipsToPixels(330));
    TMaxLevel = make<QLineEdit>(this, QStringLiteral("TMaxLevel"));
    TMaxLevel->setText(QStringLiteral("10000"));
    TMaxLevel->setGeometry(side + twipsToPixels(950), twipsToPixels(800), twipsToPixels(2400), twipsToPixels(330));
    LValueMsg = make<QLabel>(this, QStringLiteral("LValueMsg"),
                             QStringLiteral("Premi il mouse per visualizzare il valore del livello"));
    LValueMsg->setWordWrap(true);
    LValueMsg->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    PPennini = new CanvasWidget(QStringLiteral("PPennini"), {13815, 5685}, Qt::white, CanvasUnits::pixels(), this);
    PPennini->move(twipsToPixels(60), frame->y() + frame->height() + twipsToPixels(120));
    // The filter catches the canvas's double-clicks for clearPens.
    PPennini->installEventFilter(this);
    // The label reaches the canvas's right edge, so its width follows the canvas.
    LValueMsg->setGeometry(side, twipsToPixels(1400), PPennini->x() + PPennini->width() - side,
                           twipsToPixels(700));
    // A 60-twip margin right of and below the canvas sets the window's fixed size.
    setFixedSize(PPennini->x() + PPennini->width() + twipsToPixels(60),
                 PPennini->y() + PPennini->height() + twipsToPixels(60));

    connect(Command1, &QPushButton::clicked, this, &FormVuMeter::resetPeaks);
    connect(frame, &MeterFrame::valueClicked, this, &FormVuMeter::showBandValue);
    Form_Load();
    // Taller than a 1280x720 screen's free area under a title bar.
    windowplace::scrollWhenCut(this);
}

void FormVuMeter::Form_Load() {
    // Eleven names for ten bands; the last one is empty, so an index of 10 passes showBandValue's
    // check with an empty name.
    NomiBande = {QStringLiteral("00-09 Hz"), QStringLiteral("10-19 Hz"), QStringLiteral("20-29 Hz"),
                 QStringLiteral("30-39 Hz"), QStringLiteral("40-49 Hz"), QStringLiteral("50-59 Hz"),
                 QStringLiteral("60-69 Hz"), QStringLiteral("70-79 Hz"), QStringLiteral("80-89 Hz"),
                 QStringLiteral("90-99 Hz"), QString()};
    for (int i = 0; i < 10; ++i) {
        QLabel* l = make<QLabel>(PPennini, QStringLiteral("LFreq_%1").arg(i), NomiBande[i]);
        const QColor c = MeterLevels::bandColour(i);
        l->setStyleSheet(QStringLiteral("background: transparent; color: %1;").arg(c.name()));
        l->adjustSize();
        // Canvas pixels: band 0 at y 40, band 9 at y 310, all at x 360.
        l->move(360, 30 * (i + 1) + 10);
        LFreq[size_t(i)] = l;
    }
    // The design state of the bars (a sliver at 4140, marks on it) is
    // MeterBars' initial state; only the pen baselines are drawn here.
    MeterLevels::drawBaselines(PPennini->canvas());
    // The box in its design state is the full scale in force; what it holds
    // from now on, typed or raised, is the session's.
    session_.meterFullScaleText = TMaxLevel->text();
    // textChanged catches setText too, so any value put in the box by code also reaches the
    // session.
    connect(TMaxLevel, &QLineEdit::textChanged, this, [this](const QString& text) { session_.meterFullScaleText = text; });
}

void FormVuMeter::resetPeaks() {
    // The session's maximum goes to 0 before the bars' peaks, and sync then redraws the frame.
    session_.state.maxvaluemeter = 0;
    frame->bars.resetPeaks();
    frame->sync();
}

void FormVuMeter::showBandValue(int index) {
    if (index < 0 || index >= NomiBande.size()) return;
    LValueMsg->setText(meterValueText(NomiBande[index], session_.meters.DammiVUmeterValue(index)));
}

void FormVuMeter::clearPens() {
    PPennini->canvas().clear();
    // PuntPenninoCnt goes back to 0 along with the cleared canvas.
    session_.state.PuntPenninoCnt = 0;
}

bool FormVuMeter::eventFilter(QObject* watched, QEvent* event) {
    // A double-click on the canvas is consumed; every other event goes on to the base filter.
    if (watched == PPennini && event->type() == QEvent::MouseButtonDblClick) {
        clearPens();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
