/*
 * Builds the serial link group box: the port box with its round indicator and store button, open,
 * close and automatic-open buttons, the offset box with AutoOffset, the station checkboxes, the
 * tall REGISTRA button and three packet counters, on one grid. Each counter label lives inside its
 * own FixedSlot holder, and the grid places those holders rather than the labels. The "512" box
 * starts hidden and the web button disabled.
 */
#include "panels/serialpanel.h"

#include "widgets/widgets.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

SerialPanel::SerialPanel(QWidget* parent) : QGroupBox(parent) {
    setObjectName(QStringLiteral("FrameSeriale"));
    setAutoFillBackground(true);  // it covers the generator controls

    // C512 is hidden but is still placed in the grid further down, beside CMezzanotte.
    C512 = make<QCheckBox>(this, QStringLiteral("C512"), QStringLiteral("512"));
    C512->hide();
    Command19 = make<QPushButton>(this, QStringLiteral("Command19"), QStringLiteral("INVIA DATI WEB"));
    Command19->setEnabled(false);

    SComsad = make<QGroupBox>(this, QStringLiteral("SComsad"), QStringLiteral("Comunicazioni"));
    TCOM = make<QLineEdit>(SComsad, QStringLiteral("TCOM"));
    TCOM->setMinimumWidth(110);
    Command9 = make<QPushButton>(SComsad, QStringLiteral("Command9"), QStringLiteral("Memorizza"));
    // The indicator has a fixed 22 by 22 size and starts filled white.
    SCom = make<ShapeWidget>(SComsad, QStringLiteral("SCom"));
    SCom->setFixedSize(22, 22);
    SCom->setFillColor(Qt::white);
    auto* com = new QHBoxLayout(SComsad);
    com->setContentsMargins(6, 2, 6, 4);
    com->addWidget(TCOM);
    com->addWidget(SCom);
    com->addWidget(Command9);

    Command8 = make<QPushButton>(this, QStringLiteral("Command8"), QStringLiteral(" APERTURA AUTOMATICA PORTA"));
    cmdInitialize = make<QPushButton>(this, QStringLiteral("cmdInitialize"), QStringLiteral("APRI PORTA"));
    cmdClose = make<QPushButton>(this, QStringLiteral("cmdClose"), QStringLiteral("CHIUDI PORTA"));
    TOffset = make<QLineEdit>(this, QStringLiteral("TOffset"));
    TOffset->setMaximumWidth(80);
    TOffset->setToolTip(QStringLiteral("Offset aggiunto a ogni lettura del convertitore"));
    Command11 = make<QPushButton>(this, QStringLiteral("Command11"), QStringLiteral("AutoOffset"));
    Command10 = make<QPushButton>(this, QStringLiteral("Command10"), QStringLiteral("REGISTRA"));
    // The recording button is at least 40 pixels tall and spans all three grid rows.
    Command10->setMinimumHeight(40);

    Label14 = make<QLabel>(this, QStringLiteral("Label14"), QStringLiteral("Pacchetti OK"));
    // Counters change with every tick and block: each in a slot of its own,
    // so that never lays out the window.
    auto counter = [this](const char* name) {
        // The label is created inside the slot, and the slot, not the label, is what the grid
        // later places.
        auto* slot = new FixedSlot(this);
        auto* l = make<QLabel>(slot, QString::fromLatin1(name), QStringLiteral("0"));
        // Twelve digits: years of packets at the line's full rate.
        slot->setHint(l->sizeHint().expandedTo(QSize(l->fontMetrics().horizontalAdvance(QString(12, u'0')) + 4, 0)));
        return l;
    };
    LOK = counter("LOK");
    Label15 = make<QLabel>(this, QStringLiteral("Label15"), QStringLiteral("Pacchetti Errati:"));
    LNOK = counter("LNOK");
    Label16 = make<QLabel>(this, QStringLiteral("Label16"), QStringLiteral("Campionamenti al sec."));
    LCampSec = counter("LCampSec");
    Line3 = make<QFrame>(this, QStringLiteral("Line3"));
    Line3->setFrameShape(QFrame::VLine);
    Line3->setFrameShadow(QFrame::Sunken);

    CRiconnetti = make<QCheckBox>(this, QStringLiteral("CRiconnetti"), QStringLiteral("Riconnetti"));
    CMezzanotte = make<QCheckBox>(this, QStringLiteral("CMezzanotte"), QStringLiteral("Nuovo file a mezzanotte"));

    auto* g = new QGridLayout(this);
    g->setContentsMargins(6, 4, 6, 4);
    g->setHorizontalSpacing(8);
    g->setVerticalSpacing(4);
    // The communications box spans rows 0 and 1 of column 0, beside the open and close buttons,
    // with automatic open below both.
    g->addWidget(SComsad, 0, 0, 2, 1);
    g->addWidget(cmdInitialize, 0, 1);
    g->addWidget(cmdClose, 1, 1);
    g->addWidget(Command8, 2, 0, 1, 2);
    auto* off = new QHBoxLayout;
    // The "Offset" caption has no member or object name; only this layout refers to it.
    off->addWidget(new QLabel(QStringLiteral("Offset"), this));
    off->addWidget(TOffset);
    off->addWidget(Command11);
    g->addLayout(off, 0, 2);
    // The unattended-station options share the column of the disabled web
    // button and the hidden "512", so the frame grows neither way.
    auto* web = new QHBoxLayout;
    web->addWidget(Command19);
    web->addWidget(CRiconnetti);
    g->addLayout(web, 1, 2);
    auto* days = new QHBoxLayout;
    days->addWidget(C512);
    days->addWidget(CMezzanotte);
    days->addStretch();
    g->addLayout(days, 2, 2);
    g->addWidget(Command10, 0, 3, 3, 1);
    g->addWidget(Line3, 0, 4, 3, 1);
    g->addWidget(Label14, 0, 5);
    // Adding the slot keeps the label inside it; adding LOK itself would hand it to the grid's
    // widget and take it out of its fixed slot.
    g->addWidget(LOK->parentWidget(), 0, 6);
    g->addWidget(Label15, 1, 5);
    g->addWidget(LNOK->parentWidget(), 1, 6);
    g->addWidget(Label16, 2, 5);
    g->addWidget(LCampSec->parentWidget(), 2, 6);
    // Column 7 is empty; its stretch takes the spare width so the counters keep their place.
    g->setColumnStretch(7, 1);
}
