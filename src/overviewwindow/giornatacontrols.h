#pragma once
// The strip over the day's spectrogram: back to the whole day, the
// frequencies shown (0-100 Hz, the band of the meters, or all), and the
// colour limits (automatic, or typed in dB in the user's locale).
#include "canvas/colormap.h"

#include <QWidget>
#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class GiornataControls : public QWidget {
    Q_OBJECT
public:
    static constexpr double kMetersTopHz = 100;

    explicit GiornataControls(QWidget* parent = nullptr);

    // The highest frequency to show; 0: all.
    double topHz() const;
    // The typed limits when they are chosen and usable; empty: automatic.
    std::optional<DbScale> limits() const;
    // While the limits are automatic, the boxes show those in use.
    void showLimits(const DbScale& scale);
    void setZoomed(bool zoomed);

signals:
    void changed();
    void wholeDay();

private:
    void automaticColoursToggled();
    void limitsEdited();
    std::optional<double> boxValue(QLineEdit* box) const;

    QPushButton* CGiornataIntera;
    QRadioButton* OptFreq100;
    QRadioButton* OptFreqTutte;
    QCheckBox* CColoriAuto;
    QLineEdit* TDbMin;
    QLineEdit* TDbMax;
};
