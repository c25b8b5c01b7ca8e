/*
 * Declares the amplifier parameters window, which holds a mainfrm reference.
 */
#pragma once
#include <QWidget>

class mainfrm;

class FormAmpl : public QWidget {
    Q_OBJECT
public:
    explicit FormAmpl(mainfrm& main, QWidget* parent = nullptr);

private:
    mainfrm& main_;
};
