/*
 * Declares the transform group box, whose constructor builds and lays out the child widgets it
 * exposes as public pointers.
 */
#pragma once
// Transform options and the text lists of input and output.
#include <QGroupBox>

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

class TransformPanel : public QGroupBox {
    Q_OBJECT
public:
    explicit TransformPanel(QWidget* parent);

    QCheckBox* CLogInput;
    QCheckBox* CLogOutput;
    // Input list, shown under CLogInput; Text1 holds the output under CLogOutput.
    QPlainTextEdit* Text2;
    QPlainTextEdit* Text1;
    QPushButton* Command5;
    QGroupBox* Frame7;
    QRadioButton* Optnowin;
    QRadioButton* Opthamm;
    QRadioButton* Opthann;
    QRadioButton* Optblack;
    QGroupBox* Frame6;
    QRadioButton* Optreal;
    QRadioButton* Optmag;
    QRadioButton* Optimg;
    QLabel* Label5;
};
