/*
 * Sets up the band-stop filters window's name, title and size, keeping a mainfrm reference.
 */
#include "meters/formfiltri.h"

FormFiltri::FormFiltri(mainfrm& main, QWidget* parent) : QWidget(parent), main_(main) {
    setObjectName(QStringLiteral("FormFiltri"));
    setWindowTitle(QStringLiteral("Filtri Elimina Banda"));
    resize(400, 300);
}
