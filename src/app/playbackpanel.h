#pragma once
// The playback panel: replays a recorded day. It lies over the top of the
// main window and starts hidden; the menu entry toggles it.
#include <QGroupBox>

class QLabel;
class QLineEdit;

class PlaybackPanel : public QGroupBox {
    Q_OBJECT
public:
    explicit PlaybackPanel(QWidget* parent);

    QLineEdit* TAnno;
    QLineEdit* TMese;
    QLineEdit* TGiorno;
    QLabel* Label3;
    QLabel* Label17;
    QLabel* Label18;
    QLabel* LOffset;  // offset of the block being replayed
    QLabel* LOrario;  // time stamp of the block last replayed
};
