/*
 * Gives the main window's spectrum commands a home; DisegnaAssi draws the spectrum grid straight
 * onto the output canvas, a dark vertical line every 5 units from 0 to 255, repeated lighter every
 * 25.
 */
#include "spectrum/spectrumview.h"

#include "app/canvaspanel.h"
#include "app/mainfrm.h"
#include "canvas/canvaswidget.h"

SpectrumController::SpectrumController(mainfrm& main) : main_(main) {}

void SpectrumController::Command4_Click() {}
void SpectrumController::Visualizza() {}

void SpectrumController::DisegnaAssi() {
    Canvas& c = main_.canvases->output->canvas();
    for (int x = 0; x <= 255; x += 5) {
        c.line({double(x), 0}, {double(x), 300}, QColor(17, 17, 17));
        if (x % 25 == 0) c.line({double(x), 0}, {double(x), 300}, QColor(57, 57, 57));
    }
}

void SpectrumController::DisegnaSegnale() {}
void SpectrumController::Command5_Click() {}
