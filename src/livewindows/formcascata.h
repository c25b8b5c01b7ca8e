#pragma once
// "Cascata": the live waterfall of the block cycle's filtered spectrum with
// the band chart beside it, over 10 min, 1 h, 6 h or 24 h. It only shows
// the history the live session keeps, so closing and
// opening it again loses nothing; the span and the limits live in the
// settings store.
#include "session/settingsreport.h"

#include <QWidget>

class LiveSession;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QTimer;
class WaterfallRing;
class WaterfallView;

class FormCascata : public QWidget {
    Q_OBJECT
public:
    explicit FormCascata(LiveSession& session, QWidget* parent = nullptr);

    QComboBox* CIntervallo;         // the span
    QCheckBox* CLimitiAutomatici;   // "Limiti automatici"
    QLineEdit* TDbMin;              // fixed limits, dB
    QLineEdit* TDbMax;
    WaterfallView* PCascata;
    QLabel* LValore;                // read-out of a click
    QTimer* TimerCascata;           // scrolls on while no blocks arrive

    // A block went into the history: its row drawn, the limits followed.
    void blockAdded();
    const WaterfallRing& ring() const;

    void spanChosen(int index);
    void automaticLimitsToggled();
    void limitsEdited();
    void showCellValue(QPoint position);
    void scrollOn();

private:
    void applyLimits();

    LiveSession& session_;
    SettingsReport settings_;
    QString typedLow_, typedHigh_;  // the fixed limits as last typed
};
