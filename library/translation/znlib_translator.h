#pragma once
// Text lookup in the current language and the language chooser.

#include "znlib_translate.h"

#include <QDialog>
#include <QList>
#include <QPointer>
#include <QString>

class QPushButton;
class QTableWidget;
class TqvPolyglotManager;
class TqvPolyglotTranslator;

// The language chooser: lists the language files with their locale data and
// owns the engine's only manager.
class TZnTranslator : public QDialog {
    Q_OBJECT
public:
    explicit TZnTranslator(QWidget *parent = nullptr);
    ~TZnTranslator() override;

    // Makes the locale id the current language (file, character sets, chart language).
    void SetLanguage(int lcid);
    // Shows the chooser modally; the chosen id, or CurrentLCID when not confirmed.
    int ExecuteChooser();

    int CharsetOfLCID(int lcid) const;
    QString LanguageNameOfLCID(int lcid) const;
    QString AbbrevNameOfLCID(int lcid) const;
    QString CurrencyOfLCID(int lcid) const;
    int AnsiCodePageOfLCID(int lcid) const;

    QPushButton *OKBtn = nullptr;
    QPushButton *ESCBtn = nullptr;
    QTableWidget *Localesview = nullptr;
    TqvPolyglotManager *LangManager = nullptr;
    TqvPolyglotTranslator *Translator = nullptr;

private:
    void FormCreate();
    void LocalesviewDblClick();
    // Widens each column to its header and texts, and the window to the columns.
    void FitColumns();
    // Places the frame at place, moved onto the screen where it would leave it.
    void KeepOnScreen(const QPoint &place);
    bool IsListed(int lcid) const;

    QList<int> m_locales;
};

extern QPointer<TZnTranslator> ZnTranslator;
extern int CurrentLCID;

// Lets the user pick a language and stores a changed choice as PROGRAMM/Language.
void ChooseLanguage();

// The chart layer's language: the stored primary language id, and the
// language of the chart texts and dialogs that the last call selected.
extern int ChartLanguageId;
extern QString ChartLanguage;
void SetChartLanguage();
void SetChartEditorLanguage();
// The language that each of the two calls selects for a primary language id.
QString ChartLanguageFor(int primaryId);
QString ChartEditorLanguageFor(int primaryId);
// True for the languages in which the chart editor has texts of its own
// (English, Spanish, Polish, Swedish); in every other language they are German.
bool ChartEditorHasTexts(int primaryId);

// The character set given to a window or control: its own, else (following
// its parent's font) its parent's; 1 (the default set) for a control with a
// font of its own that was never given one.
int WidgetCharset(const QWidget *widget);
