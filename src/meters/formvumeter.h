/*
 * Declares the 0–100 Hz meter window, which holds a mainfrm reference.
 */
#pragma once
#include <QWidget>

class mainfrm;

class FormVuMeter : public QWidget {
    Q_OBJECT
public:
    explicit FormVuMeter(mainfrm& main, QWidget* parent = nullptr);

private:
    mainfrm& main_;
};
