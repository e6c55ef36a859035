// The chart layer's language: which language each primary language id selects
// for the chart texts and for the chart editor, whether the chart editor has
// texts of its own in that language, and Qt's own translation of that
// language for the chart's and the print preview's dialogs.
#include "znlib_translator.h"

#include <QCoreApplication>
#include <QHash>
#include <QLibraryInfo>
#include <QTranslator>

int ChartLanguageId = 0;
QString ChartLanguage = QStringLiteral("German");

namespace {

struct TChartLanguageRow {
    const char *chart;
    const char *editor;
    const char *qtCode; // suffix of Qt's translation file
    bool editorTexts = false; // the chart editor's own texts in this language
};

const QHash<int, TChartLanguageRow> &ChartLanguageTable()
{
    static const QHash<int, TChartLanguageRow> table = {
        {1, {"Arabic", "German", "ar"}},       {3, {"Catalan", "Catalan", "ca"}},
        {4, {"Chinese", "Chinese", "zh_CN"}},  {6, {"Danish", "Danish", "da"}},
        {8, {"Greek", "German", "el"}},        {9, {"English", "English", "en", true}},
        {10, {"Spanish", "Spanish", "es", true}},    {11, {"Finnish", "German", "fi"}},
        {12, {"French", "French", "fr"}},      {13, {"Hebrew", "German", "he"}},
        {14, {"Hungarian", "Hungarian", "hu"}}, {16, {"Italian", "Italian", "it"}},
        {17, {"Japanese", "Japanese", "ja"}},  {18, {"Korean", "German", "ko"}},
        {19, {"Dutch", "Dutch", "nl"}},        {20, {"Norwegian", "Norwegian", "nb"}},
        {21, {"Polish", "Polish", "pl", true}},      {22, {"Portuguese", "Portuguese", "pt_BR"}},
        {24, {"Romanian", "German", "ro"}},    {25, {"Russian", "Russian", "ru"}},
        {26, {"Serbian", "German", "sr"}},     {27, {"Slovak", "German", "sk"}},
        {29, {"Swedish", "Swedish", "sv", true}},    {31, {"Turkish", "Turkish", "tr"}},
        {33, {"Indonesian", "German", "id"}},  {34, {"Ukrainian", "German", "uk"}},
        {36, {"Slovenian", "Slovenian", "sl"}}, {41, {"Farsi", "German", "fa"}},
    };
    return table;
}

QString QtCodeOf(const QString &language)
{
    if (language == QLatin1String("German"))
        return QStringLiteral("de");
    for (const TChartLanguageRow &row : ChartLanguageTable())
        if (language == QLatin1String(row.chart))
            return QString::fromLatin1(row.qtCode);
    return QStringLiteral("de");
}

// Loads Qt's translation of the language for the standard dialogs (the
// chart's and the print preview's); where Qt has none for the language
// (Swedish, Norwegian, Slovenian among them), German, as for any language
// the chart layer does not know.
void SelectChartLanguage(const QString &language)
{
    ChartLanguageId = CurrentLCID % 1024;
    ChartLanguage = language;
    static QTranslator *translator = nullptr;
    if (!QCoreApplication::instance())
        return;
    if (translator) {
        QCoreApplication::removeTranslator(translator);
        delete translator;
        translator = nullptr;
    }
    auto *next = new QTranslator;
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (next->load(QStringLiteral("qtbase_") + QtCodeOf(language), folder)
        || next->load(QStringLiteral("qtbase_de"), folder)) {
        QCoreApplication::installTranslator(next);
        translator = next;
    } else {
        delete next;
    }
}

} // namespace

QString ChartLanguageFor(int primaryId)
{
    const auto &table = ChartLanguageTable();
    const auto it = table.constFind(primaryId);
    return it == table.constEnd() ? QStringLiteral("German") : QString::fromLatin1(it->chart);
}

QString ChartEditorLanguageFor(int primaryId)
{
    const auto &table = ChartLanguageTable();
    const auto it = table.constFind(primaryId);
    return it == table.constEnd() ? QStringLiteral("German") : QString::fromLatin1(it->editor);
}

bool ChartEditorHasTexts(int primaryId)
{
    const auto &table = ChartLanguageTable();
    const auto it = table.constFind(primaryId);
    return it != table.constEnd() && it->editorTexts;
}

void SetChartLanguage()
{
    SelectChartLanguage(ChartLanguageFor(CurrentLCID % 1024));
}

void SetChartEditorLanguage()
{
    SelectChartLanguage(ChartEditorLanguageFor(CurrentLCID % 1024));
}
