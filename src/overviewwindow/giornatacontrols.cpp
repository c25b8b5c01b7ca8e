/*
 * Builds the strip of controls over the day's spectrogram and turns its widgets into the two
 * values the owner reads when it renders: topHz() and limits(). A change of frequency choice, a
 * toggle of automatic colours or a finished edit of a limit box all end in the changed signal, so
 * the owner can read both values again. The whole-day button only forwards wholeDay. The limit
 * boxes are enabled only while automatic colours are off, and showLimits writes to them only while
 * they are on, so it never overwrites a typed value.
 */
#include "overviewwindow/giornatacontrols.h"

#include "base/numbers.h"
#include "widgets/widgets.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

GiornataControls::GiornataControls(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("ControlliSpettrogramma"));
    // Starts disabled; setZoomed enables it once the shown stretch is narrower than the whole day.
    CGiornataIntera = make<QPushButton>(this, QStringLiteral("CGiornataIntera"), QStringLiteral("Giornata intera"));
    CGiornataIntera->setEnabled(false);
    CGiornataIntera->setToolTip(QStringLiteral("Trascinare sullo spettrogramma ingrandisce un tratto; "
                                               "questo tasto o il tasto destro tornano alle 24 ore"));
    OptFreq100 = make<QRadioButton>(this, QStringLiteral("OptFreq100"), QStringLiteral("0-100 Hz"));
    OptFreqTutte = make<QRadioButton>(this, QStringLiteral("OptFreqTutte"), QStringLiteral("Tutte le frequenze"));
    // With "Tutte le frequenze" checked at start, topHz() returns 0 (all frequencies) until 0-100
    // Hz is picked.
    OptFreqTutte->setChecked(true);
    // The group makes the two radio buttons exclusive, so checking one unchecks the other.
    auto* group = new QButtonGroup(this);
    group->addButton(OptFreq100);
    group->addButton(OptFreqTutte);
    CColoriAuto = make<QCheckBox>(this, QStringLiteral("CColoriAuto"), QStringLiteral("Colori automatici"));
    CColoriAuto->setChecked(true);
    CColoriAuto->setToolTip(QStringLiteral("Dal 5° al 99,9° percentile delle potenze mostrate"));
    TDbMin = make<QLineEdit>(this, QStringLiteral("TDbMin"));
    TDbMax = make<QLineEdit>(this, QStringLiteral("TDbMax"));
    // Both boxes start disabled because the colours start automatic. editingFinished fires on
    // Enter or loss of focus, not on each keystroke, so a half-typed number does not trigger a
    // redraw.
    for (QLineEdit* box : {TDbMin, TDbMax}) {
        box->setMaximumWidth(60);
        box->setEnabled(false);
        connect(box, &QLineEdit::editingFinished, this, &GiornataControls::limitsEdited);
    }

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(CGiornataIntera);
    row->addSpacing(8);
    row->addWidget(OptFreq100);
    row->addWidget(OptFreqTutte);
    row->addSpacing(8);
    row->addWidget(CColoriAuto);
    row->addWidget(make<QLabel>(this, QStringLiteral("LDbMin"), QStringLiteral("da")));
    row->addWidget(TDbMin);
    row->addWidget(make<QLabel>(this, QStringLiteral("LDbMax"), QStringLiteral("a")));
    row->addWidget(TDbMax);
    row->addWidget(make<QLabel>(this, QStringLiteral("LDb"), QStringLiteral("dB")));
    row->addStretch(1);

    connect(CGiornataIntera, &QPushButton::clicked, this, &GiornataControls::wholeDay);
    // Only OptFreq100 is connected: in the exclusive group, switching either way toggles
    // OptFreq100, so changed fires once per switch.
    connect(OptFreq100, &QRadioButton::toggled, this, &GiornataControls::changed);
    connect(CColoriAuto, &QCheckBox::toggled, this, &GiornataControls::automaticColoursToggled);
}

double GiornataControls::topHz() const { return OptFreq100->isChecked() ? kMetersTopHz : 0; }

std::optional<double> GiornataControls::boxValue(QLineEdit* box) const { return num::toDouble(box->text()); }

std::optional<DbScale> GiornataControls::limits() const {
    if (CColoriAuto->isChecked()) return std::nullopt;
    const auto low = boxValue(TDbMin), high = boxValue(TDbMax);
    // Falls back to automatic when a box does not parse, when low is not below high (40 and 40, or
    // 50 and 20), or when a value is infinite. The negated comparison also rejects NaN, since any
    // comparison with NaN is false.
    if (!low || !high || !(*low < *high) || !std::isfinite(*low) || !std::isfinite(*high)) return std::nullopt;
    return DbScale{*low, *high};
}

void GiornataControls::showLimits(const DbScale& scale) {
    // While limits are typed, the boxes keep the user's text.
    if (!CColoriAuto->isChecked()) return;
    TDbMin->setText(num::format(scale.low, QStringLiteral("0.0")));
    TDbMax->setText(num::format(scale.high, QStringLiteral("0.0")));
}

void GiornataControls::setZoomed(bool zoomed) { CGiornataIntera->setEnabled(zoomed); }

void GiornataControls::automaticColoursToggled() {
    // Re-checking the boxes on each toggle marks bad limits red as soon as typed limits are
    // chosen, and clears the marks when returning to automatic; limitsEdited also emits changed.
    const bool typed = !CColoriAuto->isChecked();
    TDbMin->setEnabled(typed);
    TDbMax->setEnabled(typed);
    limitsEdited();
}

void GiornataControls::limitsEdited() {
    // Limits that cannot be used stay red, and the colours automatic.
    const bool typed = !CColoriAuto->isChecked();
    // Only typed limits can be marked bad; while automatic, both boxes are unmarked.
    const bool bad = typed && !limits();
    markBadBox(TDbMin, bad);
    markBadBox(TDbMax, bad);
    emit changed();
}
