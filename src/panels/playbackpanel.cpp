/*
 * Builds the playback group box: date boxes, transport buttons, jump controls, a pace bar and the
 * transform counters and times, all on one grid. Three local lambdas create labels, buttons with a
 * starting enabled state and narrow line edits, each with an object name. Only LOAD, CHIUDI and
 * Massima start enabled, the time-of-day jump stays hidden, and the panel ends hidden.
 */
#include "panels/playbackpanel.h"

#include "widgets/widgets.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>

PlaybackPanel::PlaybackPanel(QWidget* parent) : QGroupBox(QStringLiteral("PlayBack"), parent) {
    setObjectName(QStringLiteral("Frame10"));
    // Filling its own background keeps the widgets underneath from showing through while the panel
    // lies over them.
    setAutoFillBackground(true);
    auto label = [this](const char* name, const QString& text) {
        // Names come as Latin-1 C strings and are converted for the object name.
        return make<QLabel>(this, QString::fromLatin1(name), text);
    };
    auto button = [this](const char* name, const QString& text, bool enabled) {
        auto* b = make<QPushButton>(this, QString::fromLatin1(name), text);
        b->setEnabled(enabled);
        return b;
    };
    // Boxes default to empty text and a 60-pixel maximum width; callers can widen one afterwards.
    auto box = [this](const char* name, const QString& text = QString()) {
        auto* e = make<QLineEdit>(this, QString::fromLatin1(name));
        e->setText(text);
        e->setMaximumWidth(60);
        return e;
    };

    Label3 = label("Label3", QStringLiteral("Anno"));
    Label17 = label("Label17", QStringLiteral("Mese"));
    Label18 = label("Label18", QStringLiteral("Giorno"));
    TAnno = box("TAnno");
    TMese = box("TMese");
    TGiorno = box("TGiorno");

    Command14 = button("Command14", QStringLiteral("LOAD"), true);
    Command12 = button("Command12", QStringLiteral("PLAY"), false);
    Command13 = button("Command13", QStringLiteral("PAUSE"), false);
    Command15 = button("Command15", QStringLiteral("RIPRENDI"), false);
    Command16 = button("Command16", QStringLiteral(">"), false);
    Command22 = button("Command22", QStringLiteral("<"), false);
    Command23 = button("Command23", QStringLiteral("Vai Alla trasformata"), false);
    TTasformata = box("TTasformata", QStringLiteral("0"));
    // This call comes after the lambda's 60-pixel limit, so it raises the transform box's maximum
    // to 80.
    TTasformata->setMaximumWidth(80);
    // Jumping to a time of day has no action yet: button and box stay hidden.
    Command24 = button("Command24", QStringLiteral("Vai All'orario"), false);
    Command24->hide();
    TOrarioTransf = box("TOrarioTransf", QStringLiteral("0"));
    TOrarioTransf->hide();
    Command17 = button("Command17", QStringLiteral("CHIUDI"), true);
    Command18 = button("Command18", QStringLiteral("Massima"), true);
    HScroll1 = make<QScrollBar>(this, QStringLiteral("HScroll1"));
    HScroll1->setOrientation(Qt::Horizontal);
    // The pace bar spans 10 to 500 and starts at 10, its minimum.
    HScroll1->setRange(10, 500);
    HScroll1->setValue(10);
    HScroll1->setMinimumWidth(160);
    Label22 = label("Label22", QStringLiteral("Velocità"));

    Label19 = label("Label19", QStringLiteral("Trasformate"));
    Ltrasformate = label("Ltrasformate", QStringLiteral("0"));
    LtrasformateAnalizzate = label("LtrasformateAnalizzate", QStringLiteral("0"));
    Label20 = label("Label20", QStringLiteral("Orario Inizio"));
    LOrarioInizio = label("LOrarioInizio", QStringLiteral("00:00"));
    Label21 = label("Label21", QStringLiteral("Orario Fine"));
    LOrarioFine = label("LOrarioFine", QStringLiteral("00:00"));
    LOrario = label("LOrario", QStringLiteral("00:00:00"));
    Label13 = label("Label13", QStringLiteral("Offset:"));
    LOffset = label("LOffset", QStringLiteral("0"));
    // A 70-pixel minimum keeps these value columns from narrowing while their texts are short,
    // such as "0" or "00:00".
    for (QLabel* l : {Ltrasformate, LtrasformateAnalizzate, LOrarioInizio, LOrarioFine, LOrario, LOffset})
        l->setMinimumWidth(70);

    auto* g = new QGridLayout(this);
    g->setContentsMargins(6, 4, 6, 4);
    g->setVerticalSpacing(4);
    // Date, then the buttons, then the counters and times.
    g->addWidget(Label3, 0, 0);
    g->addWidget(Label17, 0, 1);
    g->addWidget(Label18, 0, 2);
    g->addWidget(TAnno, 1, 0);
    g->addWidget(TMese, 1, 1);
    g->addWidget(TGiorno, 1, 2);
    g->addWidget(Command14, 0, 3);
    g->addWidget(Command12, 0, 4);
    g->addWidget(Command13, 0, 5);
    g->addWidget(Command15, 0, 6);
    g->addWidget(Command22, 1, 3);
    g->addWidget(Command16, 1, 4);
    g->addWidget(Command23, 1, 5);
    g->addWidget(TTasformata, 1, 6);
    // The hidden jump button and box keep cells (2,5) and (2,6), under "Vai Alla trasformata" and
    // its box.
    g->addWidget(Command24, 2, 5);
    g->addWidget(TOrarioTransf, 2, 6);
    g->addWidget(Label22, 2, 0);
    // The pace bar spans columns 1 to 3 of the bottom row, beside its "Velocità" label.
    g->addWidget(HScroll1, 2, 1, 1, 3);
    g->addWidget(Command18, 2, 4);
    g->addWidget(Label19, 0, 7);
    g->addWidget(Ltrasformate, 0, 8);
    g->addWidget(LtrasformateAnalizzate, 1, 8);
    g->addWidget(Label20, 0, 9);
    g->addWidget(LOrarioInizio, 0, 10);
    g->addWidget(Label21, 1, 9);
    g->addWidget(LOrarioFine, 1, 10);
    g->addWidget(LOrario, 2, 8);
    g->addWidget(Label13, 2, 9);
    g->addWidget(LOffset, 2, 10);
    g->addWidget(Command17, 0, 11);
    // Column 12 holds no widget; its stretch takes the spare width so columns 0 to 11 keep their
    // natural sizes.
    g->setColumnStretch(12, 1);
    hide();
}
