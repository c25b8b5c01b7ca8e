/*
 * Waterfall window: a span combo, an automatic-limits box and two dB boxes above the view and a
 * read-out label. The view always shows the session's ring for the chosen span, and applyLimits
 * recomputes the dB scale and the bin width whenever a block arrives, the one-second timer fires
 * or a control changes. The stored state is read once, before any signal is connected, so loading
 * saves nothing; afterwards each change stores its own keys. typedLow_ and typedHigh_ keep the
 * fixed limits while automatic limits fill the boxes, so switching back restores them.
 */
#include "livewindows/formcascata.h"

#include "base/platform.h"

#include "session/livesession.h"
#include "base/numbers.h"
#include "base/settings.h"
#include "widgets/widgets.h"
#include "waterfall/waterfallscale.h"
#include "livewindows/waterfallview.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QVBoxLayout>

namespace {
const QString kSpanKey = QStringLiteral("CascataIntervallo");
const QString kAutomaticKey = QStringLiteral("CascataLimitiAutomatici");
const QString kLowKey = QStringLiteral("CascataDbMin");
const QString kHighKey = QStringLiteral("CascataDbMax");
const QString kHint = QStringLiteral("Premi sulla cascata per leggere ora, frequenza e livello");

// Writing only on a change leaves an unchanged box, and its cursor, alone while applyLimits runs
// every second.
void setText(QLineEdit* box, const QString& text) {
    if (box->text() != text) box->setText(text);
}
}  // namespace

FormCascata::FormCascata(LiveSession& session, QWidget* parent)
    : QWidget(parent), session_(session), settings_(session, SettingsReport::Boxes::Once) {
    setObjectName(QStringLiteral("FormCascata"));
    setWindowTitle(QStringLiteral("Cascata: spettro e bande nel tempo"));

    CIntervallo = make<QComboBox>(this, QStringLiteral("CIntervallo"));
    // Items follow kSpans in order, so a combo index is both a kSpans index and a ring index.
    for (const WaterfallSpan& s : WaterfallHistory::kSpans) CIntervallo->addItem(QString::fromLatin1(s.caption));
    CLimitiAutomatici = make<QCheckBox>(this, QStringLiteral("CLimitiAutomatici"), QStringLiteral("Limiti automatici"));
    TDbMin = make<QLineEdit>(this, QStringLiteral("TDbMin"));
    TDbMax = make<QLineEdit>(this, QStringLiteral("TDbMax"));
    for (QLineEdit* box : {TDbMin, TDbMax}) box->setFixedWidth(60);
    PCascata = make<WaterfallView>(this, QStringLiteral("PCascata"));
    LValore = make<QLabel>(this, QStringLiteral("LValore"), kHint);
    TimerCascata = new QTimer(this);
    TimerCascata->setObjectName(QStringLiteral("TimerCascata"));
    // One tick a second keeps the picture scrolling while no block arrives.
    TimerCascata->setInterval(1000);

    auto* controls = new QHBoxLayout;
    controls->addWidget(make<QLabel>(this, QStringLiteral("Label1"), QStringLiteral("Intervallo")));
    controls->addWidget(CIntervallo);
    controls->addSpacing(16);
    controls->addWidget(CLimitiAutomatici);
    controls->addWidget(make<QLabel>(this, QStringLiteral("Label2"), QStringLiteral("Min dB")));
    controls->addWidget(TDbMin);
    controls->addWidget(make<QLabel>(this, QStringLiteral("Label3"), QStringLiteral("Max dB")));
    controls->addWidget(TDbMax);
    controls->addStretch(1);
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(6, 6, 6, 6);
    v->addLayout(controls);
    v->addWidget(PCascata, 1);
    v->addWidget(LValore);

    // The stored state; a span or mode that cannot be read is the default.
    const QString section = QString::fromLatin1(kSection);
    // A stored "60.7" becomes 60 minutes; text that is not a number, or no span from
    // spanOfMinutes, leaves index 0.
    const auto minutes = num::toDouble(GetSetting(section, kSpanKey));
    const auto span = minutes ? WaterfallHistory::spanOfMinutes(int(*minutes)) : std::nullopt;
    CIntervallo->setCurrentIndex(span.value_or(0));
    // Any stored text other than "0", an empty one included, leaves automatic limits on.
    const bool automatic = GetSetting(section, kAutomaticKey).trimmed() != QStringLiteral("0");
    CLimitiAutomatici->setChecked(automatic);
    // The typed limits are always kept, but shown only in fixed mode; in automatic mode
    // applyLimits fills the boxes with fitted values.
    typedLow_ = GetSetting(section, kLowKey);
    typedHigh_ = GetSetting(section, kHighKey);
    if (!automatic) {
        TDbMin->setText(typedLow_);
        TDbMax->setText(typedHigh_);
    }
    PCascata->picture().show(&ring(), WaterfallHistory::kSpans[size_t(CIntervallo->currentIndex())].labelMs);
    applyLimits();

    // Connected only now; the box reacts to clicked and the dB boxes to textEdited, so the setText
    // calls in applyLimits never come back as edits.
    connect(CIntervallo, &QComboBox::currentIndexChanged, this, &FormCascata::spanChosen);
    connect(CLimitiAutomatici, &QCheckBox::clicked, this, &FormCascata::automaticLimitsToggled);
    connect(TDbMin, &QLineEdit::textEdited, this, &FormCascata::limitsEdited);
    connect(TDbMax, &QLineEdit::textEdited, this, &FormCascata::limitsEdited);
    connect(PCascata, &WaterfallView::pressed, this, &FormCascata::showCellValue);
    connect(TimerCascata, &QTimer::timeout, this, &FormCascata::scrollOn);
    connect(&session_, &LiveSession::blockAnalysed, this, &FormCascata::blockAdded);
    TimerCascata->start();
    resize(sizeHint());
}

const WaterfallRing& FormCascata::ring() const {
    return session_.waterfall.ring(CIntervallo->currentIndex());
}

// The fitted scale is computed even in fixed mode, since limits() takes it with the boxes' texts.
void FormCascata::applyLimits() {
    const bool automatic = CLimitiAutomatici->isChecked();
    const DbScale fitted = waterfall::automaticScale(ring());
    if (automatic) {
        setText(TDbMin, waterfall::limitText(fitted.low));
        setText(TDbMax, waterfall::limitText(fitted.high));
    }
    // In automatic mode the boxes are read-only, so limitsEdited can only fire in fixed mode.
    TDbMin->setReadOnly(automatic);
    TDbMax->setReadOnly(automatic);
    const waterfall::Limits l = waterfall::limits(automatic, fitted, TDbMin->text(), TDbMax->text());
    markBadBox(TDbMin, l.badLow);
    markBadBox(TDbMax, l.badHigh);
    WaterfallPicture& picture = PCascata->picture();
    picture.setScale(l.scale);
    // Refreshed on every call, so a change of "512" shows at the next block or timer tick.
    picture.setHzPerBin(session_.hzPerBin());
}

void FormCascata::blockAdded() {
    applyLimits();
    PCascata->picture().update();
    // Only the area the picture reports as changed is repainted, not the whole view.
    PCascata->update(PCascata->picture().changedArea());
}

void FormCascata::spanChosen(int index) {
    PCascata->picture().show(&ring(), WaterfallHistory::kSpans[size_t(index)].labelMs);
    // The read-out of a cell picked under the old span no longer applies, so the hint comes back.
    LValore->setText(kHint);
    applyLimits();
    PCascata->update();
    // The span is stored as minutes, the form the constructor reads back.
    settings_.save(this, {{kSpanKey, QString::number(WaterfallHistory::kSpans[size_t(index)].minutes)}});
}

void FormCascata::automaticLimitsToggled() {
    const bool automatic = CLimitiAutomatici->isChecked();
    if (!automatic) {
        // Back to the limits last typed; the first time, from the automatic ones shown.
        if (!typedLow_.isEmpty() || !typedHigh_.isEmpty()) {
            TDbMin->setText(typedLow_);
            TDbMax->setText(typedHigh_);
        }
        typedLow_ = TDbMin->text();
        typedHigh_ = TDbMax->text();
    }
    applyLimits();
    PCascata->update();
    // All three keys are stored on every toggle; turning automatic on leaves the typed limits as
    // they were.
    settings_.save(this, {{kAutomaticKey, automatic ? QStringLiteral("1") : QStringLiteral("0")},
                          {kLowKey, typedLow_},
                          {kHighKey, typedHigh_}});
}

void FormCascata::limitsEdited() {
    typedLow_ = TDbMin->text();
    typedHigh_ = TDbMax->text();
    applyLimits();
    PCascata->update();
    settings_.save(this, {{kLowKey, typedLow_}, {kHighKey, typedHigh_}});
}

void FormCascata::showCellValue(QPoint position) {
    // A press outside every cell leaves the read-out unchanged.
    if (const auto cell = PCascata->picture().cellAt(position))
        LValore->setText(waterfall::readOut(ring(), cell->slice, cell->bin, session_.hzPerBin()));
}

void FormCascata::scrollOn() {
    // The history is told the time has moved on, then redrawn as after a block, so the picture
    // scrolls and a gap can show.
    session_.waterfall.idle(platform().now().toMSecsSinceEpoch());
    blockAdded();
}
