/*
 * Declares the 0–10 Hz meter window, which holds a mainfrm reference.
 */
#pragma once
#include <QWidget>

class mainfrm;

class FormVuMeter010Hz : public QWidget {
    Q_OBJECT
public:
    explicit FormVuMeter010Hz(mainfrm& main, QWidget* parent = nullptr);

private:
    mainfrm& main_;
};
