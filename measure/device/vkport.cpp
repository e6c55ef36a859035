#include "vkport.h"

#include "vk431ranges.h"
#include "vk431scope.h"
#include "vk431state.h"
#include "vkportsettings.h"
#include "vkreplies.h"

#include "znlib_notify.h"
#include "znlib_program.h"
#include "znlib_settings.h"
#include "znlib_str.h"
#include "znlib_translate.h"

#include <QElapsedTimer>
#include <QFile>
#include <QScopeGuard>
#include <fcntl.h>
#include <unistd.h>
#include <utility>

TVkPort::TVkPort(TVK431State &state, QObject *parent)
    : QObject(parent)
    , s(state)
{
    connect(&vkport, &QSerialPort::readyRead, this, &TVkPort::vkportRxChar);
    connect(&vkport, &QSerialPort::errorOccurred, this, &TVkPort::PortError);
    for (TSpinValue *edit : {&s.EditGateStrom, &s.EditGateSpannung, &s.editlaststrom, &s.editLastdauer})
        connect(edit, &TSpinValue::changed, this, &TVkPort::Editchange);
    s.ParamTimer.SetOnTimer([this] { ParamTimerTimer(); });
}

bool TVkPort::OpenPort()
{
    if (ProgramTerminating)
        return false;
    if (vkport.isOpen())
        return true;
    const TComPortSettings &c = ComPortSettings;
    vkport.setPortName(c.Port);
    vkport.setBaudRate(MapBaudrate(c.Baudrate));
    vkport.setDataBits(MapDatenbits(c.Datenbits));
    const QSerialPort::StopBits stopbits = PortStopbits(c.Stopbits);
    vkport.setStopBits(stopbits);
    vkport.setParity(c.Parity);
    vkport.setFlowControl(QSerialPort::NoFlowControl);
    if (vkport.open(QIODevice::ReadWrite)) {
        // DTR and RTS go low at once. Linux raises both whenever a serial
        // port opens, before any program can lower them; HUPCL only decides
        // whether closing lowers them. A port without modem lines refuses,
        // which is harmless.
        vkport.setDataTerminalReady(false);
        vkport.setRequestToSend(false);
        vkport.clearError();
        s.DebugLog(TranslateText(QStringLiteral("Open ")) + c.Port);
        if (stopbits != c.Stopbits)
            s.DebugLog(TranslateText(QStringLiteral("Stopbits=1.5 ist auf diesem System nicht möglich, "
                                                    "es gilt 1 Stoppbit")));
        m_openFailureShown = false;
        DelayMs(200);
    } else {
        s.DebugLog(TranslateText(QStringLiteral("Open Error")));
        ShowOpenFailure();
    }
    return vkport.isOpen();
}

void TVkPort::ShowOpenFailure()
{
    if (m_openFailureShown)
        return;
    m_openFailureShown = true;
    QString reason;
    switch (vkport.error()) {
    case QSerialPort::PermissionError:
        // The port's lock is held by another program, or the device is closed to this user.
        if (::faccessat(AT_FDCWD, QFile::encodeName(ComPortSettings.Port).constData(), R_OK | W_OK, AT_EACCESS) == 0)
            reason = TranslateText(QStringLiteral("von einem anderen Programm belegt"));
        else
            reason = TranslateText(QStringLiteral("keine Berechtigung: den Benutzer in die Gruppe dialout aufnehmen"));
        break;
    case QSerialPort::DeviceNotFoundError:
        reason = TranslateText(QStringLiteral("Gerät nicht vorhanden"));
        break;
    default:
        reason = vkport.errorString();
        break;
    }
    Notify({TNoticeKind::ErrorMsg, TranslateText(QStringLiteral("Schnittstelle ")) + ComPortSettings.Port +
                                       TranslateText(QStringLiteral(" kann nicht geöffnet werden: ")) + reason});
}

void TVkPort::NewAttempt()
{
    m_openFailureShown = false;
}

bool TVkPort::ClosePort()
{
    if (vkport.isOpen()) {
        s.DebugLog(TranslateText(QStringLiteral("Close ")) + ComPortSettings.Port);
        vkport.close();
        DelayMs(200);
    }
    return !vkport.isOpen();
}

bool TVkPort::EnsurePortOpen()
{
    if (!vkport.isOpen())
        OpenPort();
    return true;
}

void TVkPort::PortError(QSerialPort::SerialPortError error)
{
    // The device has gone (unplugged, switched off, its terminal closed): the
    // port is closed, which also stops the read errors from repeating, so
    // that the next command tries to open it again and reports as for a port
    // that cannot be opened.
    const bool failed = error == QSerialPort::ResourceError || error == QSerialPort::ReadError ||
                        error == QSerialPort::WriteError;
    if (!failed || !vkport.isOpen())
        return;
    s.DebugLog(TranslateText(QStringLiteral("Close ")) + ComPortSettings.Port);
    vkport.close();
}

bool TVkPort::SendCommand(const QString &text)
{
    if (s.AcquisitionBusy || ProgramTerminating)
        return false;
    const QString line = text + u';';
    if (!OpenPort())
        return false;
    s.DebugLog(QStringLiteral("-> ") + EscapeControlChars(line));
    const QByteArray bytes = line.toLatin1();
    const bool written = vkport.write(bytes) == bytes.size();
    if (vkport.isOpen())
        vkport.flush();
    return written;
}

void TVkPort::vkportRxChar()
{
    if (ProgramTerminating)
        return;
    const QString text = QString::fromLatin1(vkport.readAll());
    if (text.isEmpty())
        return;
    s.DebugLog(QStringLiteral("<- ") + EscapeControlChars(text));
    m_received += text;
    // A reply may show a message window, whose event loop runs the timers: a
    // shot fired from there while the port's read handler is still on the
    // stack would never see its answer, since the port does not report new
    // data inside its own handler. So the replies are handled afterwards.
    if (m_receivePosted)
        return;
    m_receivePosted = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_receivePosted = false;
            ReceiveText(std::exchange(m_received, QString()));
        },
        Qt::QueuedConnection);
}

void TVkPort::ReceiveText(const QString &text)
{
    s.ReceiveBuffer += text;
    if (s.ReceiveBuffer.contains(u'#'))
        ParseDeviceReplies();
    // A device that sends text without any "#" must not fill the memory.
    if (s.ReceiveBuffer.size() > ReceiveBufferLimit)
        s.ReceiveBuffer.remove(0, s.ReceiveBuffer.size() - ReceiveBufferLimit);
}

void TVkPort::ParseDeviceReplies()
{
    QString frame;
    while (!ProgramTerminating && TakeFrame(s.ReceiveBuffer, frame)) {
        if (frame.isEmpty())
            continue;
        const TDeviceReply reply = ClassifyReply(frame);
        switch (reply.Kind) {
        case ReplyKind::Error:
            ++m_errorReplies;
            if (reply.ErrorDigit >= 0)
                Notify({TNoticeKind::ErrorMsg, Fehlertexte[reply.ErrorDigit]});
            else
                Notify({TNoticeKind::ErrorMsg, TranslateText(QStringLiteral("Unbekannter Fehler"))});
            break;
        case ReplyKind::Value:
            // A reply with a field that is no number is not applied.
            if (reply.Valid)
                HandleValueReply(reply.Fields);
            break;
        case ReplyKind::Ignored:
            break;
        }
    }
}

void TVkPort::HandleValueReply(const std::array<int, 5> &f)
{
    s.LoadingValues = true;
    const auto loaded = qScopeGuard([this] { s.LoadingValues = false; });
    // Values that differ from the running series' setpoint end the series mode.
    if (f[0] != s.LoadCurrent10 && IsSeriesMode(s.GetBetriebsart()))
        s.SetBetriebsart(TBetriebsart::Manuell);
    s.editLastdauer.SetValue(f[1]);
    s.EditGateStrom.SetValue(f[2]);
    s.EditGateSpannung.SetValue(f[3] / 100.0);
    s.editlaststrom.SetValue(f[0] / 10.0);
    if (f[4] >= 0 && f[4] <= 3 && f[4] != s.CurrentRange) {
        s.CurrentRange = f[4];
        s.CurrentRangeChanged = true;
    }
    s.LoadingValues = false;
    s.DeviceAnswered = true;
}

bool TVkPort::FireShot()
{
    if (s.ShotInProgress)
        return false;
    s.ShotInProgress = true;
    const auto done = qScopeGuard([this] { s.ShotInProgress = false; });
    s.DeviceAnswered = false;
    const int errorsBefore = m_errorReplies;
    // A port that cannot be opened has been named; there is nothing to wait for.
    if (!SendCommand(QStringLiteral("G")) && !vkport.isOpen())
        return false;
    QElapsedTimer waited;
    waited.start();
    while (!s.DeviceAnswered && !ProgramTerminating) {
        if (waited.elapsed() >= ReplyTimeoutMs) {
            // A set that answered with an error did answer: its error text stands.
            if (m_errorReplies == errorsBefore)
                Notify({TNoticeKind::ErrorMsg, TranslateText(QStringLiteral("keine Antwort vom Prüfgerät"))});
            return false;
        }
        DelayMs(1); // the reply is handled by the receive event inside the wait
    }
    // A pulse that the oscilloscope cannot take would measure nothing.
    if (const TScopeResult armed = SelectRangesAndArm(s); !armed) {
        Notify({TNoticeKind::ErrorMsg, ScopeFaultText(armed)});
        return false;
    }
    return SendCommand(QStringLiteral("S"));
}

void TVkPort::SendParameters()
{
    EnsurePortOpen();
    switch (s.GetBetriebsart()) {
    case TBetriebsart::Durchlasskennlinie:
        s.StepCount = 0;
        s.LoadCurrent10 = qint32(RoundHalfEven(s.EditStartwert_A.Value() * 10));
        s.GateVoltage100 = qint32(RoundHalfEven(s.EditGateSpannung.Value() * 100));
        break;
    case TBetriebsart::Uebertragungskennlinie:
        s.StepCount = 0;
        s.VgeLow = 0;
        s.VgeHigh = 20;
        s.NextVge = (s.VgeLow + s.VgeHigh) / 2;
        s.GateVoltage100 = qint32(RoundHalfEven(s.NextVge * 100));
        s.LoadCurrent10 = qint32(RoundHalfEven(s.EditStartwert_T.Value() * 10));
        break;
    case TBetriebsart::Manuell:
        s.LoadCurrent10 = qint32(RoundHalfEven(s.editlaststrom.Value() * 10));
        s.GateVoltage100 = qint32(RoundHalfEven(s.EditGateSpannung.Value() * 100));
        break;
    default:
        break;
    }
    SendCommand(ParameterCommand(s.LoadCurrent10, s.editLastdauer.IntValue(), s.EditGateStrom.IntValue(),
                                 s.GateVoltage100));
}

void TVkPort::Editchange()
{
    // Every change starts the interval again.
    s.ParamTimer.SetEnabled(false);
    if (s.LoadingValues)
        return;
    s.ParamTimer.SetEnabled(true);
}

void TVkPort::ParamTimerTimer()
{
    s.ParamTimer.SetEnabled(false);
    if (s.LoadingValues)
        return;
    NewAttempt();
    SendParameters();
    const QString section = QStringLiteral("Betriebsart");
    IniWriteFloat(section, QStringLiteral("Gatespannung"), 2, s.EditGateSpannung.Value());
    IniWriteInteger(section, QStringLiteral("GateStrom"), s.EditGateStrom.IntValue());
    // Whole amperes: the tenths are dropped.
    IniWriteInteger(section, QStringLiteral("LastStrom"), s.editlaststrom.IntValue());
    IniWriteInteger(section, QStringLiteral("Lastdauer"), s.editLastdauer.IntValue());
}
