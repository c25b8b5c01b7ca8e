/*
 * Sets up the 0–100 Hz meter window's name, title and size, keeping a mainfrm reference.
 */
#include "meters/formvumeter.h"

FormVuMeter::FormVuMeter(mainfrm& main, QWidget* parent) : QWidget(parent), main_(main) {
    setObjectName(QStringLiteral("FormVuMeter"));
    setWindowTitle(QStringLiteral("VU METER 0Hz - 100Hz"));
    resize(400, 300);
}
