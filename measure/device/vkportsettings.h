#pragma once
// The serial settings of the link to the pulse test set (section COMPort) and
// how their texts and numbers map to the port's settings.

#include <QSerialPort>
#include <QString>

struct TComPortSettings {
    QString Port = QStringLiteral("/dev/ttyS0");
    int Baudrate = 57600;
    int Datenbits = 8;
    QSerialPort::StopBits Stopbits = QSerialPort::OneStop;
    QSerialPort::Parity Parity = QSerialPort::NoParity;
    QString MGAdresse = QStringLiteral("a"); // kept in the settings file, not used
};

// Read once when the main window is created; used when the port opens.
extern TComPortSettings ComPortSettings;

// "1", "1.5" or "2", ignoring case; any other text gives one stop bit.
QSerialPort::StopBits StopbitsFromText(const QString &text);
// The stop bits a port of this system can give for the setting: Linux serial
// ports offer one or two, so one and a half gives one.
QSerialPort::StopBits PortStopbits(QSerialPort::StopBits wanted);
// By the first character, upper-cased: E even, O odd, M mark, S space; else none.
QSerialPort::Parity ParityFromText(const QString &text);
// The rates the set may be run at pass; any other gives 57600.
qint32 MapBaudrate(int baudrate);
// 5, 6 and 7 pass; any other gives 8.
QSerialPort::DataBits MapDatenbits(int datenbits);
