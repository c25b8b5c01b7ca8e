/*
 * Builds the main window's status bar: two elided message labels that share the stretch, and four
 * permanent recording labels on the right. Problem texts go into StatusMessages, which decides
 * with the platform's tick count what is in force; refresh copies that text into LStato and runs
 * TimerStato only while messages_.expiring() is true, so an expiring problem disappears without a
 * constant timer. The setters compare before setting, so an unchanged text, colour or font costs
 * no new layout.
 */
#include "panels/statuspanel.h"

#include "base/platform.h"
#include "widgets/widgets.h"

#include <QLabel>
#include <QPainter>
#include <QTimer>

namespace {

// A label whose text never widens the window: what does not fit ends in
// "…" (the whole text is in the tooltip).
class ElidedLabel : public QLabel {
public:
    using QLabel::QLabel;
    // Reporting zero width for both hints means the bar never makes room for a long text, while
    // the height still comes from QLabel.
    QSize minimumSizeHint() const override { return {0, QLabel::minimumSizeHint().height()}; }
    QSize sizeHint() const override { return {0, QLabel::sizeHint().height()}; }

protected:
    // The text is drawn by hand, left and centred vertically, cut with "…" to the contents width,
    // so QLabel's own painting is not used.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const QRect r = contentsRect();
        p.setPen(palette().color(foregroundRole()));
        p.drawText(r, int(Qt::AlignLeft | Qt::AlignVCenter),
                   fontMetrics().elidedText(text(), Qt::ElideRight, r.width()));
    }
};

// Returns early when the label already has that colour, so repeated calls cause no palette change.
void setTextColour(QLabel* label, const QColor& colour) {
    if (label->palette().color(QPalette::WindowText) == colour) return;
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, colour);
    label->setPalette(p);
}

}  // namespace

StatusPanel::StatusPanel(QWidget* parent) : QStatusBar(parent) {
    setObjectName(QStringLiteral("BarraStato"));
    LStato = make<ElidedLabel>(this, QStringLiteral("LStato"));
    setTextColour(LStato, QColor(192, 0, 0));
    LCollegamento = make<ElidedLabel>(this, QStringLiteral("LCollegamento"));
    setTextColour(LCollegamento, QColor(160, 90, 0));
    // The link label comes first, so it sits left of LStato; with stretch 1 each they split the
    // free width while both are shown.
    addWidget(LCollegamento, 1);
    LCollegamento->hide();
    addWidget(LStato, 1);
    LRegFile = make<QLabel>(this, QStringLiteral("LRegFile"));
    LRegDurata = make<QLabel>(this, QStringLiteral("LRegDurata"));
    LRegDimensione = make<QLabel>(this, QStringLiteral("LRegDimensione"));
    LRegSpazio = make<QLabel>(this, QStringLiteral("LRegSpazio"));
    for (QLabel* l : {LRegFile, LRegDurata, LRegDimensione, LRegSpazio}) {
        // Permanent widgets sit at the right end; all four stay hidden until showRecording.
        addPermanentWidget(l);
        l->hide();
    }
    TimerStato = new QTimer(this);
    TimerStato->setObjectName(QStringLiteral("TimerStato"));
    // The interval is set but the timer is not started here; refresh starts and stops it.
    TimerStato->setInterval(1000);
    connect(TimerStato, &QTimer::timeout, this, &StatusPanel::refresh);
}

void StatusPanel::reportProblem(const QString& text) {
    // The tick count of the report is stored with the text, so the minimum showing time counts
    // from now.
    messages_.report(text, platform().tickCount());
    refresh();
}

void StatusPanel::setLastingProblem(const QString& text) {
    messages_.setLasting(text);
    refresh();
}

void StatusPanel::clearLastingProblem() {
    messages_.clearLasting();
    refresh();
}

void StatusPanel::refresh() {
    const QString text = messages_.text(platform().tickCount());
    if (LStato->text() != text) {
        LStato->setText(text);
        LStato->setToolTip(text);
    }
    // Starting or stopping only when the state differs avoids restarting a running timer, which
    // would push its next tick back a full second.
    if (messages_.expiring() != TimerStato->isActive()) {
        if (messages_.expiring()) TimerStato->start();
        else TimerStato->stop();
    }
}

// Once a second while recording: only what changed is set, as every change
// of a label's text, colour or font lays the status bar out again; the
// duration and the size keep their room from second to second.
void StatusPanel::showRecording(const statustext::Recording& texts) {
    if (LRegFile->text() != texts.file) LRegFile->setText(texts.file);
    setSteadyText(LRegDurata, texts.duration);
    setSteadyText(LRegDimensione, texts.size);
    if (LRegSpazio->text() != texts.free) LRegSpazio->setText(texts.free);
    if (LRegSpazio->toolTip() != texts.freeTip) LRegSpazio->setToolTip(texts.freeTip);
    // When space is not low the colour returns to the bar's own WindowText colour.
    setTextColour(LRegSpazio, texts.lowSpace ? QColor(255, 0, 0) : palette().color(QPalette::WindowText));
    if (LRegSpazio->font().bold() != texts.lowSpace) {
        QFont f = LRegSpazio->font();
        f.setBold(texts.lowSpace);
        LRegSpazio->setFont(f);
    }
    // Showing every time also reveals the labels on the first call after hideRecording.
    for (QLabel* l : {LRegFile, LRegDurata, LRegDimensione, LRegSpazio}) l->show();
}

void StatusPanel::hideRecording() {
    for (QLabel* l : {LRegFile, LRegDurata, LRegDimensione, LRegSpazio}) l->hide();
}

void StatusPanel::showLink(const QString& text) {
    if (LCollegamento->text() != text) {
        LCollegamento->setText(text);
        LCollegamento->setToolTip(text);
    }
    LCollegamento->show();
}

void StatusPanel::hideLink() {
    LCollegamento->hide();
    // Clearing after hiding leaves no stale text or tooltip on the hidden label.
    LCollegamento->clear();
    LCollegamento->setToolTip(QString());
}
