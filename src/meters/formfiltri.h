/*
 * Declares the band-stop filters window, which holds a mainfrm reference.
 */
#pragma once
#include <QWidget>

class mainfrm;

class FormFiltri : public QWidget {
    Q_OBJECT
public:
    explicit FormFiltri(mainfrm& main, QWidget* parent = nullptr);

private:
    mainfrm& main_;
};
