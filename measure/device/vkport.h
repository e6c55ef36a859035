#pragma once
// The serial link to the pulse test set: the port, the three commands,
// receiving and framing the replies, firing one shot, and the debounced
// sending and saving of the pulse parameters.

#include <QObject>
#include <QSerialPort>
#include <QString>
#include <array>

class TVK431State;

class TVkPort : public QObject {
    Q_OBJECT
public:
    // Wires the port's receive event, the parameter edits' change events and
    // the parameter timer of the state.
    explicit TVkPort(TVK431State &state, QObject *parent = nullptr);

    // A set answers within milliseconds; one that has not answered after
    // this long is taken to be switched off or unplugged.
    static constexpr int ReplyTimeoutMs = 3000;
    // Text without any "#" beyond this is dropped from the front.
    static constexpr qsizetype ReceiveBufferLimit = 65536;

    QSerialPort vkport;

    // Opens the port when it is closed; a port that cannot be opened is
    // named in the message window with the system's reason, once per attempt.
    bool OpenPort();
    bool ClosePort();
    bool EnsurePortOpen();
    // A new attempt of the user's: a port that still cannot be opened is named again.
    void NewAttempt();
    // Sends the text and ";"; false when it was dropped or could not be written.
    bool SendCommand(const QString &text);
    // The receive event: reads everything waiting and hands it to
    // ReceiveText once the port's own read handler has returned.
    void vkportRxChar();
    // Appends received text to the receive buffer and handles the complete frames.
    void ReceiveText(const QString &text);
    void ParseDeviceReplies();
    // Query, wait for the value reply, arm, fire. False when no shot was
    // fired: one is already being fired, the port cannot be opened, the set
    // did not answer in time, or the oscilloscope cannot take the pulse
    // (then the pulse is not fired and the message says why).
    bool FireShot();
    void SendParameters();
    void Editchange();
    void ParamTimerTimer();

private:
    void HandleValueReply(const std::array<int, 5> &fields);
    void PortError(QSerialPort::SerialPortError error);
    void ShowOpenFailure();

    TVK431State &s;
    // Read from the port, not yet handed to ReceiveText.
    QString m_received;
    bool m_receivePosted = false;
    bool m_openFailureShown = false;
    // Error replies of the set so far: a shot whose query met one was answered.
    int m_errorReplies = 0;
};
