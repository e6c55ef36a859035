// The pulse test set's replies as the serial port delivers them: whatever
// bytes arrive, in pieces of any length, framed at "#" and classified.

#include "fuzzsupport.h"
#include "vkreplies.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <QStringList>

namespace {

void CheckReply(const QString &frame, const TDeviceReply &reply)
{
    switch (reply.Kind) {
    case ReplyKind::Error:
        FuzzCheck(frame.contains(u'E'), "an error reply holds an E");
        FuzzCheck(reply.ErrorDigit >= -1 && reply.ErrorDigit <= 9, "the error digit is one digit or unknown");
        FuzzCheck(!reply.Valid, "an error reply carries no values");
        break;
    case ReplyKind::Value:
        FuzzCheck(!frame.contains(u'E') && frame.contains(u'G'), "a value reply holds a G and no E");
        break;
    case ReplyKind::Ignored:
        FuzzCheck(!frame.contains(u'E') && !frame.contains(u'G'), "only frames without E and G are ignored");
        FuzzCheck(!reply.Valid, "an ignored frame carries no values");
        break;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider in(data, size);
    QString buffer;
    while (in.remaining_bytes() > 0) {
        // The port hands over what has arrived so far; the piece lengths
        // come from the input's tail.
        const size_t piece = in.ConsumeIntegralInRange<size_t>(1, 48);
        buffer += QString::fromLatin1(in.ConsumeBytesAsString(piece));
        QString frame;
        while (TakeFrame(buffer, frame)) {
            FuzzCheck(!frame.contains(u'#') && !frame.contains(u'\r') && !frame.contains(u'\n'),
                      "a frame holds no #, CR or LF");
            CheckReply(frame, ClassifyReply(frame));
        }
        FuzzCheck(!buffer.contains(u'#'), "no complete frame stays in the buffer");
    }

    // The values of a well-formed reply come back as they were sent.
    FuzzedDataProvider values(data, size);
    std::array<int, 5> sent{};
    QStringList fields;
    for (int &v : sent) {
        v = values.ConsumeIntegral<int>();
        fields.append(QString::number(v));
    }
    const TDeviceReply reply = ClassifyReply(QStringLiteral("G0") + fields.join(u','));
    FuzzCheck(reply.Kind == ReplyKind::Value && reply.Valid && reply.Fields == sent, "sent values read back");
    const QString command = ParameterCommand(sent[0], sent[1], sent[2], sent[3]);
    FuzzCheck(command == u'P' + QStringList(fields.mid(0, 4)).join(u','), "the parameter command lists its values");
    return 0;
}
