#pragma once
// The pulse test set's side of the serial link: commands ended by ";"
// ("P" I "," D "," G "," U; "G"; "S"), replies ended by "#". One command at a
// time, without its ";"; the caller cuts the byte stream and sends the replies.

#include "pulseshape.h"

#include <string>

namespace vksim {

// Digits of the error replies "E" + digit.
enum SetError {
    ErrMalformed = 1,   // unknown command, wrong number of fields, a field that is no plain number
    ErrCurrent = 2,     // load current above the set's maximum
    ErrDuration = 3,    // load duration outside 100..5000 µs
    ErrGateVoltage = 4, // gate voltage above 20 V
};

// The character that follows "G" in a value reply: the set's bus address.
constexpr char SetAddress = 'a';

struct SetAnswer {
    std::string reply; // complete frames with their "#", empty when the command has no answer
    bool fire = false; // the command fired a pulse with settings()
};

std::string ErrorReply(int digit);

class PulseSetDevice {
public:
    SetAnswer Execute(const std::string &command);

    const PulseSettings &settings() const { return m_settings; }
    // "G", the address, then current, duration, gate current, gate voltage and range.
    std::string ValueReply() const;

private:
    // Power-on values of the set.
    PulseSettings m_settings{100, 100, 100, 1500};
};

} // namespace vksim
