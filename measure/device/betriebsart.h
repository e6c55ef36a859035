#pragma once
// The operating mode. Its number is the item of the main window's mode
// picker and the value kept in the settings ("Betriebsart"), so the order
// of the values is fixed.

enum class TBetriebsart {
    Keine = -1,                 // the picker shows none of its items
    Manuell = 0,                // "manueller Betrieb": one shot per start
    Durchlasskennlinie = 1,     // "output characteristics": the load current stepped from shot to shot
    Uebertragungskennlinie = 2, // "transfer characteristics": the gate voltage searched at each current step
};

// The mode of a picker item or a stored number; Keine for any other number.
constexpr TBetriebsart BetriebsartOf(int number)
{
    return number >= int(TBetriebsart::Manuell) && number <= int(TBetriebsart::Uebertragungskennlinie)
               ? TBetriebsart(number)
               : TBetriebsart::Keine;
}

// The picker item and the stored number of a mode (-1 for Keine).
constexpr int BetriebsartNumber(TBetriebsart mode)
{
    return int(mode);
}

// The two modes that run a series of shots.
constexpr bool IsSeriesMode(TBetriebsart mode)
{
    return mode == TBetriebsart::Durchlasskennlinie || mode == TBetriebsart::Uebertragungskennlinie;
}
