/*
 * Builds the transform group box as one vertical stack: two checkbox-headed text lists, a hidden
 * reset button, hidden window and output-display groups, and a notice slot at the bottom. Text2
 * sits under "Segnale Input" and Text1 under "FFT Output". Only the two lists take spare height.
 */
#include "panels/transformpanel.h"

#include "widgets/widgets.h"

#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TransformPanel::TransformPanel(QWidget* parent) : QGroupBox(parent) {
    setObjectName(QStringLiteral("Frame4"));
    CLogInput = make<QCheckBox>(this, QStringLiteral("CLogInput"), QStringLiteral("Segnale Input"));
    Text2 = make<QPlainTextEdit>(this, QStringLiteral("Text2"));
    CLogOutput = make<QCheckBox>(this, QStringLiteral("CLogOutput"), QStringLiteral("FFT Output"));
    Text1 = make<QPlainTextEdit>(this, QStringLiteral("Text1"));
    for (QPlainTextEdit* t : {Text1, Text2}) {
        // No wrapping keeps each logged value on one row; long lines scroll sideways.
        t->setLineWrapMode(QPlainTextEdit::NoWrap);
        t->setMinimumWidth(150);
    }
    Command5 = make<QPushButton>(this, QStringLiteral("Command5"), QStringLiteral("RESET"));
    Command5->hide();

    Frame7 = make<QGroupBox>(this, QStringLiteral("Frame7"), QStringLiteral("Window"));
    Optnowin = make<QRadioButton>(Frame7, QStringLiteral("Optnowin"), QStringLiteral("No window"));
    Opthamm = make<QRadioButton>(Frame7, QStringLiteral("Opthamm"), QStringLiteral("Hamming window"));
    Opthann = make<QRadioButton>(Frame7, QStringLiteral("Opthann"), QStringLiteral("Hanning window"));
    Optblack = make<QRadioButton>(Frame7, QStringLiteral("Optblack"), QStringLiteral("Blackman window"));
    Optnowin->setChecked(true);  // no window function is applied to the block
    auto* w = new QVBoxLayout(Frame7);
    for (QRadioButton* o : {Optnowin, Opthamm, Opthann, Optblack}) w->addWidget(o);
    Frame7->hide();

    Frame6 = make<QGroupBox>(this, QStringLiteral("Frame6"), QStringLiteral("Output Display"));
    // No output-display option starts checked, unlike the window group.
    Optreal = make<QRadioButton>(Frame6, QStringLiteral("Optreal"), QStringLiteral("Real part"));
    Optmag = make<QRadioButton>(Frame6, QStringLiteral("Optmag"), QStringLiteral("magnitude"));
    Optimg = make<QRadioButton>(Frame6, QStringLiteral("Optimg"), QStringLiteral("Imaginary part"));
    auto* d = new QVBoxLayout(Frame6);
    for (QRadioButton* o : {Optreal, Optmag, Optimg}) d->addWidget(o);
    Frame6->hide();

    // The notice comes and goes in every block cycle: its place is kept, so
    // showing it repaints the notice alone.
    auto* notice = new FixedSlot(this);
    Label5 = make<QLabel>(notice, QStringLiteral("Label5"), QStringLiteral("Attendi..."));
    Label5->setStyleSheet(QStringLiteral("color: rgb(192,0,0); font-weight: bold;"));
    // Polishing first applies the style sheet, so the hint is measured with the bold font;
    // otherwise the slot could be too small for the notice.
    Label5->ensurePolished();
    notice->setHint(Label5->sizeHint());
    // The label is hidden only after its size has been given to the slot.
    Label5->hide();

    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(6, 4, 6, 4);
    v->setSpacing(2);
    v->addWidget(CLogInput);
    // Equal stretch makes the input and output lists share the extra height evenly.
    v->addWidget(Text2, 1);
    v->addWidget(CLogOutput);
    v->addWidget(Text1, 1);
    v->addWidget(Command5);
    v->addWidget(Frame7);
    v->addWidget(Frame6);
    v->addWidget(notice);
}
