#pragma once
// Serial link, receive loop and recorder of the main window.
#include <QObject>
#include <QString>
#include <cstdint>

class mainfrm;

class SerialController : public QObject {
    Q_OBJECT
public:
    explicit SerialController(mainfrm& main);
    ~SerialController() override;

    void cmdInitialize_Click();  // "APRI PORTA"
    void cmdClose_Click();       // "CHIUDI PORTA"
    // Recording lines for the sample buffer.
    void recordSample(int16_t value);
    void recordLine(const QString& line);
    // End of the program: the recording file is closed without its end line.
    void shutdown();

private:
    mainfrm& main_;
};
