#pragma once
// The wire format of the pulse test set: the parameter command, and the
// framing and classification of its replies.

#include <QString>
#include <array>

enum class ReplyKind { Ignored, Error, Value };

struct TDeviceReply {
    ReplyKind Kind = ReplyKind::Ignored;
    int ErrorDigit = -1;         // error reply: the digit after "E", -1 for an unknown error
    bool Valid = false;          // value reply: its first five fields are decimal integers
    std::array<int, 5> Fields{}; // load current 0.1 A, duration µs, gate current mA, gate voltage 0.01 V, range
};

// Cuts the first frame (the text before the first "#") from the buffer, with
// carriage returns and line feeds dropped; false when no "#" has arrived.
// A "#" at the very start gives an empty frame.
bool TakeFrame(QString &buffer, QString &frame);
// An "E" makes an error reply, else a "G" a value reply; anything else is ignored.
TDeviceReply ClassifyReply(const QString &frame);
// The parameter command without its ";".
QString ParameterCommand(qint32 loadCurrent10, int lastdauer, int gateStrom, qint32 gateVoltage100);
