/*
 * Declares the analysis window, a widget tied to the main window.
 */
#pragma once
#include <QWidget>

class mainfrm;

class FormAnalisi : public QWidget {
    Q_OBJECT
public:
    explicit FormAnalisi(mainfrm& main, QWidget* parent = nullptr);

private:
    mainfrm& main_;
};
