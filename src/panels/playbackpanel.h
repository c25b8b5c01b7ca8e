#pragma once
// The playback panel: replays a recorded day. It lies over the top of the
// main window and starts hidden; the menu entry toggles it. Its behaviour
// lives in PlaybackController.
#include <QGroupBox>

class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;

class PlaybackPanel : public QGroupBox {
    Q_OBJECT
public:
    explicit PlaybackPanel(QWidget* parent);

    // Date of the file to replay.
    QLineEdit* TAnno;
    QLineEdit* TMese;
    QLineEdit* TGiorno;
    QLabel* Label3;
    QLabel* Label17;
    QLabel* Label18;

    QPushButton* Command14;  // "LOAD"
    QPushButton* Command12;  // "PLAY"
    QPushButton* Command13;  // "PAUSE"
    QPushButton* Command15;  // "RIPRENDI"
    QPushButton* Command16;  // ">"
    QPushButton* Command22;  // "<"
    QPushButton* Command23;  // "Vai Alla trasformata"
    QLineEdit* TTasformata;
    QPushButton* Command24;  // "Vai All'orario" (hidden, no action)
    QLineEdit* TOrarioTransf;
    QPushButton* Command17;  // "CHIUDI"
    QPushButton* Command18;  // "Massima"
    QScrollBar* HScroll1;    // pace
    QLabel* Label22;

    QLabel* Label19;
    QLabel* Ltrasformate;            // block lines found by LOAD
    QLabel* LtrasformateAnalizzate;  // block lines replayed
    QLabel* Label20;
    QLabel* LOrarioInizio;
    QLabel* Label21;
    QLabel* LOrarioFine;
    QLabel* LOrario;  // time stamp of the block last replayed
    QLabel* Label13;
    QLabel* LOffset;  // offset of the block being replayed
};
