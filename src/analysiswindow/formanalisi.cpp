#include "base/paths.h"
#include "analysiswindow/formanalisi.h"

#include "analysiswindow/analisicontroller.h"
#include "base/credits.h"
#include "archivewindow/formarchivio.h"
#include "widgets/canvaswidget.h"
#include "overviewwindow/formgiornata.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

FormAnalisi::FormAnalisi(QWidget* parent)
    : QWidget(parent), formGiornata([this] {
          auto* w = new FormGiornata;
          // The jump reads the day the overview shows, whatever TFile says now.
          connect(w, &FormGiornata::trasformataScelta, controller_.get(), [this, w](int, int voce) {
              if (const DaySummary* day = w->riepilogo()) controller_->vaiAllaVoce(day->path, voce);
          });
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
    TimerPlay = makeTimer("TimerPlay", 500);
    TimerVisInfo = makeTimer("TimerVisInfo", 3000);

    auto* top = new QHBoxLayout;
    top->setSpacing(8);
    top->addWidget(buildStrip(), 1);
    top->addWidget(buildSerie(), 0, Qt::AlignTop);
    buildSignalCanvas();
    buildChartCanvas();
    placeCanvasBars();
    // Everything scrolls in a window smaller than the controls need; above
    // that the canvases take what the window gains or loses.
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto* content = new QWidget;
    auto* v = new QVBoxLayout(content);
    v->setContentsMargins(4, 4, 4, 4);
    v->setSpacing(4);
    v->addLayout(top);
    v->addWidget(ipplot);
    v->addWidget(output);
    scroll->setWidget(content);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);
    designSize_ = content->sizeHint();
    resize(designSize_);
    // The drawings grow step by step and cannot be drawn again: a new size
    // stretches them, and the next steps draw at the new scale.
    for (CanvasWidget* c : {ipplot, output}) {
        c->setKeepsDrawing(true);
        connect(c, &CanvasWidget::resized, this, &FormAnalisi::placeCanvasBars);
    }

    formGiornata.setAnchor(this);
    formArchivio.setAnchor(this);
    connect(cmdArchivio, &QPushButton::clicked, this, [this] {
        const QString data = workPath(QStringLiteral("DATA"));
        formArchivio.show()->apriArchivio({data}, data + QStringLiteral("/archivio.sqlite"));
    });
    controller_ = std::make_unique<AnalisiController>(*this);
    controller_->Form_Load();
}

FormAnalisi::~FormAnalisi() = default;

void FormAnalisi::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    CanvasWidget::shareGrowth(ipplot, output, e->size() - designSize_);
}

void FormAnalisi::closeEvent(QCloseEvent* e) {
    controller_->Form_Unload();
    e->accept();
}
