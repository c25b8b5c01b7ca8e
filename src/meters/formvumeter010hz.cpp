/*
 * Sets up the 0–10 Hz meter window's name, title and size, keeping a mainfrm reference.
 */
#include "meters/formvumeter010hz.h"

FormVuMeter010Hz::FormVuMeter010Hz(mainfrm& main, QWidget* parent) : QWidget(parent), main_(main) {
    setObjectName(QStringLiteral("FormVuMeter010Hz"));
    setWindowTitle(QStringLiteral("VU METER 00Hz - 10 Hz"));
    resize(400, 300);
}
