// The analysis window's controls across the top: file, stepping, counters
// and tools on the left, the frame "Serie" with the band labels and
// swatches on the right.
#include "analysiswindow/formanalisi.h"

#include "widgets/elidedlabel.h"
#include "widgets/widgets.h"
#include "canvas/twipgeometry.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

// Band colours of the series chart; band 7 has none of its own in the
// design, so it gets a light peach that no other band uses.
const QColor kBandColours[32] = {
    {255, 0, 255},   {255, 0, 0},     {192, 255, 255}, {255, 255, 0},   {0, 255, 0},     {0, 255, 255},
    {0, 0, 255},     {255, 224, 192}, {255, 128, 128}, {255, 255, 128}, {128, 255, 128}, {224, 224, 224},
    {255, 192, 128}, {192, 192, 255}, {255, 192, 255}, {192, 0, 0},     {128, 128, 255}, {224, 224, 224},
    {255, 255, 192}, {192, 255, 192}, {128, 0, 128},   {0, 128, 128},   {128, 0, 0},     {64, 64, 64},
    {255, 192, 192}, {128, 64, 64},   {64, 0, 0},      {128, 128, 128}, {255, 128, 0},   {192, 0, 192},
    {192, 64, 0},    {0, 0, 64},
};

// Every text box gets a fixed width, so later setMinimumWidth or setMaximumWidth calls (as for
// TFile) bound how it can change.
QLineEdit* box(QWidget* parent, const char* name, const char* text, int width) {
    auto* b = make<QLineEdit>(parent, QString::fromLatin1(name));
    b->setText(QString::fromLatin1(text));
    b->setFixedWidth(width);
    return b;
}

QLabel* label(QWidget* parent, const char* name, const QString& text) {
    return make<QLabel>(parent, QString::fromLatin1(name), text);
}

// Buttons passed false start disabled and are enabled elsewhere.
QPushButton* button(QWidget* parent, const char* name, const char* text, bool enabled = true) {
    auto* b = make<QPushButton>(parent, QString::fromLatin1(name), QString::fromLatin1(text));
    b->setEnabled(enabled);
    return b;
}

// A value shown in a sunken box, like the design's bordered labels.
QLabel* value(QWidget* parent, const char* name, const char* text, int width) {
    QLabel* l = label(parent, name, QString::fromLatin1(text));
    l->setFrameShape(QFrame::StyledPanel);
    l->setFrameShadow(QFrame::Sunken);
    l->setMinimumWidth(width);
    return l;
}

// Each call appends a new horizontal row, 4 pixels between its widgets, to the strip's column.
QHBoxLayout* row(QVBoxLayout* v) {
    auto* h = new QHBoxLayout;
    h->setSpacing(4);
    v->addLayout(h);
    return h;
}

}  // namespace

// The strip is built top to bottom as eight rows in one vertical layout with no margins and 2
// pixels between rows. Each control's pointer is stored in its FormAnalisi member as it is made,
// and the controller connects to those members.
QWidget* FormAnalisi::buildStrip() {
    auto* strip = new QWidget(this);
    auto* v = new QVBoxLayout(strip);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(2);

    QHBoxLayout* r = row(v);
    r->addWidget(label(strip, "Label1", QStringLiteral("File Da Analizzare")));
    // 190 pixels where there is room; narrower, before the message beside
    // it, so that the window fits a 1280-pixel screen.
    TFile = box(strip, "TFile", "TERRAVIGIL2016-11-08.txt", 190);
    TFile->setMinimumWidth(120);
    TFile->setMaximumWidth(190);
    // Stretch 10 against LERRORE's 1 lets TFile take its 190-pixel maximum first; when the row is
    // squeezed, TFile can drop to 120.
    r->addWidget(TFile, 10);
    r->addWidget(Command5 = button(strip, "Command5", "Load"));
    r->addWidget(Command3 = button(strip, "Command3", "CheckDati"));
    r->addWidget(CGiornata = button(strip, "CGiornata", "Giornata"));
    r->addWidget(cmdArchivio = button(strip, "cmdArchivio", "Archivio"));
    // Messages never widen the window: what does not fit ends in "…".
    LERRORE = make<ElidedLabel>(strip, QStringLiteral("LERRORE"));
    QPalette red = LERRORE->palette();  // a palette, so the check can recolour it
    red.setColor(QPalette::WindowText, QColor(255, 0, 0));
    LERRORE->setPalette(red);
    r->addWidget(LERRORE, 1);

    r = row(v);
    r->addWidget(CPARTI = button(strip, "CPARTI", "GO", false));
    r->addWidget(CSTOP = button(strip, "CSTOP", "STOP", false));
    r->addWidget(Command22 = button(strip, "Command22", "<", false));
    r->addWidget(Command16 = button(strip, "Command16", ">"));
    // TTasformata holds the transform number for "Vai Alla trasformata".
    r->addWidget(TTasformata = box(strip, "TTasformata", "0", 70));
    r->addWidget(Command23 = button(strip, "Command23", "Vai Alla trasformata"));
    r->addStretch();
    r->addWidget(CDraw = make<QCheckBox>(strip, QStringLiteral("CDraw"), QStringLiteral("Draw")));
    CDraw->setChecked(true);

    r = row(v);
    r->addWidget(label(strip, "Label2", QStringLiteral("Elementi Trasformata")));
    // TN starts at "512" while OElem[1] (1024) is checked below.
    r->addWidget(TN = box(strip, "TN", "512", 60));
    for (int k = 0; k < 6; ++k) {
        OElem[size_t(k)] = make<QRadioButton>(strip, QStringLiteral("OElem_%1").arg(k), QString::number(512 << k));
        r->addWidget(OElem[size_t(k)]);
    }
    // setChecked emits no clicked, so TN keeps "512" until Form_Load writes "1024".
    OElem[1]->setChecked(true);
    r->addStretch();

    r = row(v);
    r->addWidget(label(strip, "Label3", QStringLiteral("Acquisizioni al secondo")));
    r->addWidget(TAcqSec = box(strip, "TAcqSec", "1024", 60));
    r->addWidget(label(strip, "Label4", QStringLiteral("Precisione (hz)")));
    r->addWidget(TPrecisione = value(strip, "TPrecisione", "--", 50));
    r->addWidget(LElaborazione = value(strip, "LElaborazione", "Tempo Elaborazione", 60));
    r->addStretch();

    r = row(v);
    r->addWidget(label(strip, "Label5", QStringLiteral("Trasformate")));
    r->addWidget(Ltrasformate = value(strip, "Ltrasformate", "0", 60));
    r->addWidget(label(strip, "Label14", QStringLiteral("Analizzate")));
    r->addWidget(LtrasformateAnalizzate = value(strip, "LtrasformateAnalizzate", "0", 60));
    r->addWidget(label(strip, "Label8", QStringLiteral("Offset:")));
    r->addWidget(LOffset = value(strip, "LOffset", "0", 45));
    r->addWidget(TNuovoOffSet = box(strip, "TNuovoOffSet", "0", 55));
    r->addWidget(Command8 = button(strip, "Command8", "Nuovo Offset"));
    r->addStretch();

    r = row(v);
    r->addWidget(label(strip, "Label6", QStringLiteral("Orario Inizio")));
    r->addWidget(LOrarioInizio = value(strip, "LOrarioInizio", "00:00", 65));
    r->addWidget(label(strip, "Label7", QStringLiteral("Orario Fine")));
    r->addWidget(LOrarioFine = value(strip, "LOrarioFine", "00:00", 65));
    r->addWidget(LOrario = value(strip, "LOrario", "00:00:00", 80));
    r->addWidget(Command7 = button(strip, "Command7", "RESET GRAFICO"));
    r->addStretch();

    r = row(v);
    r->addWidget(label(strip, "Label9", QStringLiteral("Velocità")));
    HScroll1 = make<QScrollBar>(strip, QStringLiteral("HScroll1"));
    HScroll1->setOrientation(Qt::Horizontal);
    // With paceChanged's 510 - value, this range spans 500 ms down to 10 ms, and the start value
    // 10 is the slowest pace.
    HScroll1->setRange(10, 500);
    HScroll1->setValue(10);
    // 160 pixels where there is room; narrower so that the window fits a
    // 1280-pixel screen.
    HScroll1->setMinimumWidth(60);
    HScroll1->setMaximumWidth(160);
    r->addWidget(HScroll1, 1);
    r->addWidget(Command9 = button(strip, "Command9", "min"));
    r->addWidget(Command10 = button(strip, "Command10", "media"));
    r->addWidget(Command18 = button(strip, "Command18", "max"));
    r->addWidget(Command11 = button(strip, "Command11", "SAVE EXCEL (TEST)"));
    // "T.XLS" is the typed name the workbook export uses, kept exactly as typed.
    r->addWidget(TFileExcel = box(strip, "TFileExcel", "T.XLS", 80));
    r->addStretch();

    r = row(v);
    FrameOrario = make<QGroupBox>(strip, QStringLiteral("FrameOrario"), QStringLiteral("Orario"));
    auto* fo = new QHBoxLayout(FrameOrario);
    fo->setContentsMargins(4, 0, 4, 2);
    COrarioAutomatico = make<QCheckBox>(FrameOrario, QStringLiteral("COrarioAutomatico"));
    COrarioAutomatico->setChecked(true);
    fo->addWidget(COrarioAutomatico);
    fo->addWidget(label(FrameOrario, "Label12", QStringLiteral("Ogni")));
    // "60" holds only until loadSettings replaces it with the stored TSecondiAggData.
    fo->addWidget(TSecondiAggData = box(FrameOrario, "TSecondiAggData", "60", 45));
    fo->addWidget(label(FrameOrario, "Label13", QStringLiteral("Secondi")));
    fo->addWidget(Command6 = button(FrameOrario, "Command6", "Scrivi Orario"));
    r->addWidget(FrameOrario);
    LAvvisi = make<ElidedLabel>(strip, QStringLiteral("LAvvisi"));
    LAvvisi->setStyleSheet(QStringLiteral("color: rgb(255,0,0);"));
    // Stretch 1 gives the warnings whatever width the row has left beside FrameOrario.
    r->addWidget(LAvvisi, 1);
    return strip;
}

// Both the frame and every child are placed in twips through twipRect, so the layout scales with
// the twip-to-pixel conversion rather than following a layout manager.
QWidget* FormAnalisi::buildSerie() {
    // 9465 x 2685 twips: two rows of 16 bands, each label above its swatch.
    FrameSerie = make<QGroupBox>(this, QStringLiteral("FrameSerie"), QStringLiteral("Serie"));
    FrameSerie->setFixedSize(twipSize(9465, 2685));
    // The 9465-twip width less a 120-twip margin on each side, split into 16 columns: 576.5625
    // twips each.
    const double colWidth = (9465.0 - 240.0) / 16.0;
    QFont small = font();
    small.setPointSize(7);
    for (int k = 0; k < 32; ++k) {
        // For k = 17, left is 120 + 576.5625 * 1 = 696.5625 and top is 870, the second row's
        // second column.
        const double left = 120.0 + colWidth * (k % 16);
        // The second row sits 600 twips below the first.
        const double top = k < 16 ? 270.0 : 870.0;
        QLabel* l = make<QLabel>(FrameSerie, QStringLiteral("LFreq_%1").arg(k), QStringLiteral("0.0"));
        l->setFont(small);
        l->setAlignment(Qt::AlignCenter);
        l->setGeometry(twipRect(left, top, colWidth, 240));
        LFreq[size_t(k)] = l;
        auto* s = make<ShapeWidget>(FrameSerie, QStringLiteral("SCol_%1").arg(k));
        s->setFillColor(kBandColours[k]);
        // Each swatch is inset 60 twips on each side and placed 15 twips below its 240-twip label,
        // so it is 210 twips tall.
        s->setGeometry(twipRect(left + 60, top + 255, colWidth - 120, 210));
        SCol[size_t(k)] = s;
    }
    // Every control in the lower part of the frame is 330 twips tall at the given left, top and
    // width.
    auto place = [&](QWidget* w, double left, double top, double width) {
        w->setGeometry(twipRect(left, top, width, 330));
    };
    place(label(FrameSerie, "Label10", QStringLiteral("Elementi Serie")), 180, 1620, 1500);
    // The fixed width from box() is set again here by the geometry; the "5" is replaced by the
    // stored TElementiSerie, whose default is "10".
    place(TElementiSerie = box(FrameSerie, "TElementiSerie", "5", twipsToPixels(700)), 1740, 1590, 700);
    place(label(FrameSerie, "Label11", QStringLiteral("Passo Grafico Asse X")), 2700, 1620, 2200);
    place(TPassoSerie = box(FrameSerie, "TPassoSerie", "3", twipsToPixels(700)), 4920, 1590, 700);
    return FrameSerie;
}
