/*
 * Builds the playback group box: year, month and day fields under their labels, the time and
 * offset labels in a fourth column, an empty stretching column after them, and the panel hidden.
 */
#include "app/playbackpanel.h"

#include "app/widgets.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

PlaybackPanel::PlaybackPanel(QWidget* parent) : QGroupBox(QStringLiteral("PlayBack"), parent) {
    setObjectName(QStringLiteral("Frame10"));
    setAutoFillBackground(true);
    Label3 = make<QLabel>(this, QStringLiteral("Label3"), QStringLiteral("Anno"));
    Label17 = make<QLabel>(this, QStringLiteral("Label17"), QStringLiteral("Mese"));
    Label18 = make<QLabel>(this, QStringLiteral("Label18"), QStringLiteral("Giorno"));
    TAnno = make<QLineEdit>(this, QStringLiteral("TAnno"));
    TMese = make<QLineEdit>(this, QStringLiteral("TMese"));
    TGiorno = make<QLineEdit>(this, QStringLiteral("TGiorno"));
    LOffset = make<QLabel>(this, QStringLiteral("LOffset"), QStringLiteral("0"));
    LOrario = make<QLabel>(this, QStringLiteral("LOrario"), QStringLiteral("00:00:00"));
    // The three date fields are capped at 60 pixels so they stay narrow.
    for (QLineEdit* e : {TAnno, TMese, TGiorno}) e->setMaximumWidth(60);
    auto* g = new QGridLayout(this);
    g->addWidget(Label3, 0, 0);
    g->addWidget(TAnno, 1, 0);
    g->addWidget(Label17, 0, 1);
    g->addWidget(TMese, 1, 1);
    g->addWidget(Label18, 0, 2);
    g->addWidget(TGiorno, 1, 2);
    g->addWidget(LOffset, 1, 3);
    g->addWidget(LOrario, 0, 3);
    // Column 4 takes all the extra width, so the four used columns keep to the left.
    g->setColumnStretch(4, 1);
    // Starts hidden; the main window's menu toggles it.
    hide();
}
