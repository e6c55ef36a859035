// The curve family's and the result files' entry points: storing a curve
// (Insert, "Kennlinie speichern") with its files written at once when the
// settings say so, and the curve writers.

#include "tfovk431.h"

#include "spinedit.h"

#include "znlib_translator.h"

void TFoVK431::StoreCurve()
{
    // A failed picture keeps its CSV file from being written; the curve
    // stays stored either way.
    Family.StoreCurve([this](int n) {
        if (State.SpeichernSofort && SaveCurveImage(n))
            SaveCurveCsv(n);
    });
}

QString TFoVK431::ProposedCurveTitle() const
{
    if (GetBetriebsart() == TBetriebsart::Uebertragungskennlinie)
        return TranslateText(QStringLiteral("Uce = ")) + EditSpannung_T->text() + QStringLiteral(" V");
    return TranslateText(QStringLiteral("Ugate = ")) + EditGateSpannung->text() + QStringLiteral(" V");
}

bool TFoVK431::SaveAllCurvesCsv()
{
    return CurveFiles.SaveAllCurvesCsv();
}

bool TFoVK431::SaveAllCurveImages()
{
    return CurveFiles.SaveAllCurveImages();
}

bool TFoVK431::SaveCurveCsv(int n)
{
    return CurveFiles.SaveCurveCsv(n);
}

bool TFoVK431::SaveCurveImage(int n)
{
    return CurveFiles.SaveCurveImage(n);
}
