/*
 * Sets up the amplifier parameters window's name, title and size, keeping a mainfrm reference.
 */
#include "meters/formampl.h"

FormAmpl::FormAmpl(mainfrm& main, QWidget* parent) : QWidget(parent), main_(main) {
    setObjectName(QStringLiteral("FormAmpl"));
    setWindowTitle(QStringLiteral("Parametri Amplificatore"));
    resize(400, 300);
}
