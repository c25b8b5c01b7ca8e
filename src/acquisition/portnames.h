#pragma once
// Port names typed in the port box and what they mean on this system, and
// the reasons an open can fail, worded for the link indicator's tooltip.
//
// A name is a device path ("/dev/ttyACM0", "/dev/pts/3"), a device name
// under /dev ("ttyUSB0"), or COM1 ... COM254: COMn is the n-th serial device
// present, in the order the platform lists them (USB serial devices first),
// so the automatic search reaches a board before the built-in UARTs.
#include <QSerialPort>
#include <QString>
#include <QStringList>

struct PortTarget {
    QString device;  // the path to open; empty when the name resolves to nothing
    QString error;   // why, in Italian, when device is empty
    bool ok() const { return !device.isEmpty(); }
};

PortTarget resolvePortName(const QString& text, const QStringList& devices);

// Empty when path names an existing character device, else the reason.
QString checkSerialDevice(const QString& path);

// Why QSerialPort::open failed. accessDenied: the user lacks read/write
// permission on the device (Qt reports that and "in use" alike).
QString openFailureText(const QString& device, QSerialPort::SerialPortError error,
                        const QString& systemText, bool accessDenied);
