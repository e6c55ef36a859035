/*
 * Turns the texts and numbers of the COMPort section into the serial port's settings. Each mapper
 * falls back to a default instead of failing, so any settings file gives a usable port setting.
 */
#include "vkportsettings.h"

#include <algorithm>
#include <array>

TComPortSettings ComPortSettings;

QSerialPort::StopBits StopbitsFromText(const QString &text)
{
    if (text.compare(QLatin1String("1.5"), Qt::CaseInsensitive) == 0)
        return QSerialPort::OneAndHalfStop;
    if (text.compare(QLatin1String("2"), Qt::CaseInsensitive) == 0)
        return QSerialPort::TwoStop;
    return QSerialPort::OneStop;
}

QSerialPort::StopBits PortStopbits(QSerialPort::StopBits wanted)
{
    // "1.5" reads as OneAndHalfStop in StopbitsFromText and reaches the port as OneStop; "2"
    // passes unchanged.
    return wanted == QSerialPort::OneAndHalfStop ? QSerialPort::OneStop : wanted;
}

QSerialPort::Parity ParityFromText(const QString &text)
{
    // An empty text is checked as a space and lands in the default. "none" starts with N, so it
    // also gives no parity.
    switch (text.isEmpty() ? u' ' : text.at(0).toUpper().unicode()) {
    case u'E':
        return QSerialPort::EvenParity;
    case u'O':
        return QSerialPort::OddParity;
    case u'M':
        return QSerialPort::MarkParity;
    case u'S':
        return QSerialPort::SpaceParity;
    default:
        return QSerialPort::NoParity;
    }
}

qint32 MapBaudrate(int baudrate)
{
    static constexpr std::array<int, 14> Rates = {110,   300,   600,   1200,  2400,   4800,   9600,
                                                  14400, 19200, 38400, 56000, 115200, 128000, 256000};
    // 57600 is not in the table, yet asking for it still gives 57600 through the fallback; 12345
    // gives 57600 as well.
    return std::find(Rates.begin(), Rates.end(), baudrate) != Rates.end() ? baudrate : 57600;
}

QSerialPort::DataBits MapDatenbits(int datenbits)
{
    switch (datenbits) {
    case 5:
        return QSerialPort::Data5;
    case 6:
        return QSerialPort::Data6;
    case 7:
        return QSerialPort::Data7;
    default:
        return QSerialPort::Data8;
    }
}
