/*
 * Splits the set's "#"-terminated replies out of the received text, sorts each frame into an
 * error, value or ignored reply, and builds the parameter command. Calling TakeFrame repeatedly
 * empties the buffer frame by frame and leaves an unterminated tail for the next receive.
 */
#include "vkreplies.h"

#include "znlib_str.h"

namespace {

// A decimal integer: an optional sign and at least one digit, nothing else.
bool ParseDecimal(const QString &text, int &value)
{
    qsizetype i = 0;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+'))
        ++i;
    // A lone sign or an empty text has no digit and fails here. toInt then catches values beyond
    // int, such as "99999999999".
    if (i == text.size())
        return false;
    for (qsizetype k = i; k < text.size(); ++k)
        if (text[k] < u'0' || text[k] > u'9')
            return false;
    bool ok = false;
    value = text.toInt(&ok, 10);
    return ok;
}

} // namespace

bool TakeFrame(QString &buffer, QString &frame)
{
    const qsizetype end = buffer.indexOf(u'#');
    if (end < 0)
        return false;
    // For "\r\nG,1,2,3,4,5#E1" the frame is "G,1,2,3,4,5", and "E1" stays in the buffer for the
    // next call.
    frame = RemoveChar(QChar(10), RemoveChar(QChar(13), buffer.left(end)));
    buffer.remove(0, end + 1);
    return true;
}

TDeviceReply ClassifyReply(const QString &frame)
{
    TDeviceReply reply;
    // This is checked before "G", so a frame holding both letters is an error. "E3" gives digit 3,
    // while "E" or "EX" gives -1.
    if (const qsizetype e = frame.indexOf(u'E'); e >= 0) {
        reply.Kind = ReplyKind::Error;
        if (e + 1 < frame.size() && frame[e + 1] >= u'0' && frame[e + 1] <= u'9')
            reply.ErrorDigit = frame[e + 1].unicode() - u'0';
        return reply;
    }
    const qsizetype g = frame.indexOf(u'G');
    if (g < 0)
        return reply;
    reply.Kind = ReplyKind::Value;
    // The character after the "G" is the device's own.
    const QString fields = frame.mid(g + 2);
    reply.Valid = true;
    for (int i = 0; i < 5; ++i)
        reply.Valid = reply.Valid && ParseDecimal(ExtractCSVField(fields, i + 1), reply.Fields[i]);
    return reply;
}

QString ParameterCommand(qint32 loadCurrent10, int lastdauer, int gateStrom, qint32 gateVoltage100)
{
    return QStringLiteral("P%1,%2,%3,%4").arg(loadCurrent10).arg(lastdauer).arg(gateStrom).arg(gateVoltage100);
}
