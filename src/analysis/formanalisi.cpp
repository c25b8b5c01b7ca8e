#include "analysis/formanalisi.h"

#include "app/credits.h"

FormAnalisi::FormAnalisi(mainfrm& main, QWidget* parent) : QWidget(parent), main_(main) {
    setObjectName(QStringLiteral("FormAnalisi"));
    setWindowTitle(QStringLiteral("Analisi-Terravigil ") + credits::kAuthor + QStringLiteral(" V0.1"));
    resize(800, 600);
}
