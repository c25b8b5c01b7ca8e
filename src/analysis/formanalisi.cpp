/*
 * Builds the analysis window: two timers, a fixed-size layout of the strip, the series panel and
 * the ipplot and output widgets, and two child forms made by factories and anchored to the window.
 * All behaviour goes through an AnalisiController, created last once every widget exists;
 * Form_Load runs at construction and Form_Unload when the window closes.
 */
#include "analysis/formanalisi.h"

#include "analysis/analisicontroller.h"
#include "app/credits.h"
#include "app/mainfrm.h"
#include "archivewindow/formarchivio.h"
#include "canvas/canvaswidget.h"
#include "overview/formgiornata.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

FormAnalisi::FormAnalisi(mainfrm&, QWidget* parent)
    : QWidget(parent), formGiornata([this] {
          auto* w = new FormGiornata;
          connect(w, &FormGiornata::trasformataScelta, controller_.get(), &AnalisiController::vaiAllaVoce);
          return w;
      }),
      formArchivio([] { return new FormArchivio; }) {
    setObjectName(QStringLiteral("FormAnalisi"));
    setWindowTitle(QStringLiteral("Analisi-Terravigil ") + credits::kAuthor + QStringLiteral(" V0.1"));

    auto makeTimer = [this](const char* name, int ms) {
        auto* t = new QTimer(this);
        t->setObjectName(QString::fromLatin1(name));
        t->setInterval(ms);
        return t;
    };
    // TimerPlay ticks every 500 ms and TimerVisInfo every 3000 ms; both are owned by the window
    // and stay stopped until started.
    TimerPlay = makeTimer("TimerPlay", 500);
    TimerVisInfo = makeTimer("TimerVisInfo", 3000);

    auto* top = new QHBoxLayout;
    top->setSpacing(8);
    top->addWidget(buildStrip(), 1);
    top->addWidget(buildSerie(), 0, Qt::AlignTop);
    buildSignalCanvas();
    buildChartCanvas();
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(4, 4, 4, 4);
    v->setSpacing(4);
    v->addLayout(top);
    v->addWidget(ipplot);
    v->addWidget(output);
    // The window takes exactly its layout's size and cannot be resized by the user.
    v->setSizeConstraint(QLayout::SetFixedSize);

    formGiornata.setAnchor(this);
    formArchivio.setAnchor(this);
    connect(cmdArchivio, &QPushButton::clicked, this, [this] {
        const QString data = mainfrm::workPath(QStringLiteral("DATA"));
        // The archive form gets the DATA work folder as a one-element list, and archivio.sqlite
        // inside that folder.
        formArchivio.show()->apriArchivio({data}, data + QStringLiteral("/archivio.sqlite"));
    });
    controller_ = std::make_unique<AnalisiController>(*this);
    controller_->Form_Load();
}

FormAnalisi::~FormAnalisi() = default;

void FormAnalisi::closeEvent(QCloseEvent* e) {
    controller_->Form_Unload();
    e->accept();
}
