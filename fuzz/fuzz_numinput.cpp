// A text typed into a number field, with the field's decimals and limits and
// the decimal character of the settings taken from the input's last bytes.

#include "fuzzsupport.h"

#include "znlib_numinput.h"
#include "znlib_str.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>

namespace {

// Only the ASCII digits count, as the checks below use this to tell a text still being typed from
// one that holds a number.
bool HasDigit(const QString &text)
{
    for (const QChar c : text)
        if (c >= u'0' && c <= u'9')
            return true;
    return false;
}

// Swaps every point and comma in a single pass, so "1,5" becomes "1.5" and "1.2,3" becomes
// "1,2.3"; the parse of the result must match the parse of the original in state and value.
QString OtherMark(QString text)
{
    for (QChar &c : text) {
        if (c == u'.')
            c = u',';
        else if (c == u',')
            c = u'.';
    }
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider in(data, size);
    // Each input picks its own decimals and decimal character, and DecimalChar is global, so no
    // earlier input's choice carries over; ';' is among the marks as well as the point and the
    // comma.
    const int decimals = in.ConsumeIntegralInRange(0, 6);
    DecimalChar = QChar(in.PickValueInArray({u',', u'.', u';'}));
    // Whole-number limits, as the program's fields have.
    const int low = in.ConsumeIntegralInRange(-1000, 1000);
    // The added width is never negative, so low <= high always holds; with low -1000 and a width
    // of 0 the field accepts only -1000.
    const int high = low + in.ConsumeIntegralInRange(0, 100000);
    // fromLatin1 turns each remaining byte into exactly one character, so any byte sequence
    // becomes a text.
    const QString text = QString::fromLatin1(in.ConsumeRemainingBytesAsString());

    const TTypedNumber typed = ParseTypedNumber(text, decimals);
    switch (typed.State) {
    case QValidator::Invalid:
        FuzzCheck(typed.Value == 0, "a refused text has no value");
        break;
    case QValidator::Intermediate:
        FuzzCheck(!HasDigit(text) && typed.Value == 0, "only a text without digits is begun typing");
        break;
    case QValidator::Acceptable:
        FuzzCheck(HasDigit(text) && std::isfinite(typed.Value), "a number has digits and a finite value");
        break;
    }
    // Reads as an implication: a text holding both a point and a comma must come out Invalid,
    // whatever else it holds.
    FuzzCheck(!(text.contains(u'.') && text.contains(u',')) || typed.State == QValidator::Invalid,
              "a point and a comma together are refused: no thousands separator");
    const TTypedNumber swapped = ParseTypedNumber(OtherMark(text), decimals);
    FuzzCheck(swapped.State == typed.State && swapped.Value == typed.Value, "a point and a comma mean the same");

    // Within the whole numbers a double holds exactly once scaled to the decimals.
    if (typed.State == QValidator::Acceptable && std::fabs(typed.Value) * std::pow(10.0, decimals) < 1e15) {
        FuzzCheck(RoundToDecimals(typed.Value, decimals) == typed.Value, "the value is kept at the decimals");
        const TTypedNumber shown = ParseTypedNumber(FloatToStrDec(decimals, typed.Value), decimals);
        FuzzCheck(shown.State == QValidator::Acceptable && shown.Value == typed.Value,
                  "the value as the field shows it reads back the same");
    }

    const QValidator::State state = NumberFieldState(text, decimals, low, high);
    const QString clamped = ClampedNumberText(text, decimals, low, high);
    // The clamped text is null exactly when the text is no number, so Invalid and Intermediate
    // texts are never moved.
    FuzzCheck(clamped.isNull() == (typed.State != QValidator::Acceptable), "only a number is moved into the limits");
    if (typed.State == QValidator::Acceptable) {
        const bool within = typed.Value >= low && typed.Value <= high;
        // A number outside the limits gives Intermediate, not Invalid, so it stays editable; e.g.
        // 5 with limits 10..20.
        FuzzCheck(state == (within ? QValidator::Acceptable : QValidator::Intermediate),
                  "a number beyond a limit can still be corrected");
        const TTypedNumber moved = ParseTypedNumber(clamped, decimals);
        FuzzCheck(moved.State == QValidator::Acceptable && moved.Value >= low && moved.Value <= high,
                  "the number moved into the limits lies within them");
    } else {
        FuzzCheck(state == typed.State, "the limits change nothing for a text that is no number");
    }
    return 0;
}
