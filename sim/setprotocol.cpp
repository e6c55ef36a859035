/*
 * Models how the pulse set handles commands. "G" answers with the current settings and range, "S"
 * asks the caller to fire a pulse, and "P" followed by four comma-separated decimal fields
 * replaces the settings after range checks. Any other command, and any P that fails a check, gets
 * an error reply of the form E<digit>#.
 */
#include "setprotocol.h"

#include <array>

namespace vksim {

namespace {

// A field of "P": one to nine decimal digits, nothing else.
bool ParseField(const std::string &text, int &value)
{
    // Nine digits at most keep the value below 1,000,000,000, which fits in an int; signs and
    // blanks are rejected.
    if (text.empty() || text.size() > 9)
        return false;
    value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + (c - '0');
    }
    return true;
}

bool ParseParameters(const std::string &fields, PulseSettings &out)
{
    std::array<int, 4> values{};
    size_t start = 0;
    for (size_t k = 0; k < values.size(); ++k) {
        const size_t comma = fields.find(',', start);
        const bool last = k + 1 == values.size();
        // There must be exactly four fields: a comma follows each of the first three and none
        // follows the fourth, so "1,2,3" and "1,2,3,4,5" both fail.
        if (last != (comma == std::string::npos))
            return false;
        const std::string field = fields.substr(start, last ? std::string::npos : comma - start);
        if (!ParseField(field, values[k]))
            return false;
        start = comma + 1;
    }
    // out is written only when all four fields parse.
    out = {values[0], values[1], values[2], values[3]};
    return true;
}

} // namespace

std::string ErrorReply(int digit)
{
    return std::string("E") + char('0' + digit % 10) + "#";
}

std::string PulseSetDevice::ValueReply() const
{
    const PulseSettings &s = m_settings;
    return std::string("G") + SetAddress + std::to_string(s.current10) + "," + std::to_string(s.durationUs) + ","
        + std::to_string(s.gateCurrentMa) + "," + std::to_string(s.gateVoltage100) + ","
        + std::to_string(CurrentRangeFor(s.current10)) + "#";
}

SetAnswer PulseSetDevice::Execute(const std::string &command)
{
    if (command == "G")
        return {ValueReply(), false};
    if (command == "S")
        return {{}, true};
    PulseSettings p;
    // The checks run in this order, so a P that is out of range in several fields gets the first
    // matching error. Parsed values cannot be negative, so only upper bounds and the duration's
    // lower bound are tested.
    if (command.empty() || command[0] != 'P' || !ParseParameters(command.substr(1), p))
        return {ErrorReply(ErrMalformed), false};
    if (p.current10 > MaxCurrent10)
        return {ErrorReply(ErrCurrent), false};
    if (p.durationUs < MinDurationUs || p.durationUs > MaxDurationUs)
        return {ErrorReply(ErrDuration), false};
    if (p.gateVoltage100 > MaxGateVoltage100)
        return {ErrorReply(ErrGateVoltage), false};
    m_settings = p;
    return {};
}

} // namespace vksim
