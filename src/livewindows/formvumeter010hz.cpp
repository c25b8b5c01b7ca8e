/*
 * Builds the five-bar 0–10 Hz meter window and connects its controls to the session. The
 * constructor places a MeterFrame and a side column holding the Reset button, the full-scale box
 * and the read-out label, all sized in twips converted to pixels. The meter controller writes
 * levels into frame->bars from outside. Each handler here changes session state or the bars, then
 * calls frame->sync() so the widgets follow.
 */
#include "livewindows/formvumeter010hz.h"

#include "session/livesession.h"
#include "base/numbers.h"
#include "widgets/widgets.h"
#include "livewindows/meterframe.h"
#include "meters/meterlevels.h"
#include "canvas/twipgeometry.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

FormVuMeter010Hz::FormVuMeter010Hz(LiveSession& session, QWidget* parent) : QWidget(parent), session_(session) {
    setObjectName(QStringLiteral("FormVuMeter010Hz"));
    setWindowTitle(QStringLiteral("VU METER 00Hz - 10 Hz"));
    setFont(meterFont());

    frame = new MeterFrame(5, 10,
        QStringLiteral("0       1     2    3    4     5    6    7    8    9   10"),
        // one number per hertz, from the left edge of bar 0 to the right edge of bar 4
        MeterBars::barLeft(0), 270, this);
    frame->move(twipsToPixels(60), twipsToPixels(60));
    // The x of the side column, 300 twips right of the frame's right edge; every control in the
    // column shares it.
    const int side = frame->x() + frame->width() + twipsToPixels(300);

    Command1 = make<QPushButton>(this, QStringLiteral("Command1"), QStringLiteral("Reset"));
    Command1->setGeometry(side, twipsToPixels(240), twipsToPixels(1215), twipsToPixels(375));
    TValMax = make<QLineEdit>(this, QStringLiteral("TValMax"));
    TValMax->setText(QStringLiteral("0"));
    TValMax->setGeometry(side, twipsToPixels(800), twipsToPixels(1215), twipsToPixels(330));
    LValueMsg = make<QLabel>(this, QStringLiteral("LValueMsg"), QStringLiteral("Premi per vredere il livello"));
    LValueMsg->setWordWrap(true);
    LValueMsg->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    LValueMsg->setGeometry(side, twipsToPixels(1400), twipsToPixels(2700), twipsToPixels(1200));
    // The window width runs 2760 twips past the column's x, and its height ends 60 twips below the
    // frame.
    setFixedSize(side + twipsToPixels(2760), frame->y() + frame->height() + twipsToPixels(60));

    NomiBande = {QStringLiteral("00-01 Hz"), QStringLiteral("01-03 Hz"), QStringLiteral("03-05 Hz"),
                 QStringLiteral("05-07 Hz"), QStringLiteral("07-09 Hz"), QString()};
    // The peak marks 5..9 have no bar and stay hidden (MeterFrame).

    connect(Command1, &QPushButton::clicked, this, &FormVuMeter010Hz::resetPeaks);
    connect(frame, &MeterFrame::valueClicked, this, &FormVuMeter010Hz::showBandValue);
    connect(TValMax, &QLineEdit::textChanged, this, &FormVuMeter010Hz::fullScaleEdited);
}

void FormVuMeter010Hz::resetPeaks() {
    // With the full scale at 0, the next update010 raises it to the first bin value above 0.
    session_.state.maxvaluemeter_010hz = 0;
    frame->bars.resetPeaks();
    frame->sync();
}

void FormVuMeter010Hz::showBandValue(int index) {
    // The frame has five click areas, so it only emits 0..4. Index 5 is the empty name, and
    // anything outside 0..5 is ignored.
    if (index < 0 || index >= NomiBande.size()) return;
    LValueMsg->setText(meterValueText(NomiBande[index], session_.meters.DammiVUmeter010Value(index)));
}

void FormVuMeter010Hz::fullScaleEdited() {
    // While the box holds no number (the user is retyping it) the full scale
    // and its caption stay as they are.
    const auto v = num::toDouble(TValMax->text());
    if (!v) return;
    session_.state.maxvaluemeter_010hz = *v;
    // The caption becomes the text as typed, not the "-" plus rounded number that update010
    // writes.
    frame->bars.levelMaxCaption = TValMax->text();
    frame->sync();
}
