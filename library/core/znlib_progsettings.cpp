/*
 * Holds the program-wide settings as globals. ResetProgramSettings sets their start values, and it
 * also runs during this unit's static initialisation. LoadProgramSettings then reads the settings
 * mostly from the settings file's PROGRAMM section through the IniRead helpers, in a fixed order.
 * First come the early settings: paths, debug mode, screen limits, CSV characters and external
 * programs. A single catch guards all of them and shows a box on error. Then come the product
 * texts, the hint pause with its tool tip filter, the variables published through SetVariable, and
 * the words for true and false.
 */
#include "znlib_progsettings.h"

#include "znlib_notify.h"
#include "znlib_settings.h"
#include "znlib_program.h"
#include "znlib_str.h"
#include "znlib_textfile.h"
#include "znlib_vars.h"

#include <QGuiApplication>
#include <QHelpEvent>
#include <QPointer>
#include <QScreen>
#include <QToolTip>
#include <QWidget>

bool DebugModus = false;
QChar CsvSeparator;
QString Produkinfo;
bool KeyboardEnabled = false;
QString TextKeyboardLayout, NumKeyboardLayout;
// ExternalPrograms stays null until LoadExternalPrograms runs, and a reset frees it again.
std::unique_ptr<QStringList> ExternalPrograms;

bool Fullscreen = false;
int Screen_Height_Max = 0, Screen_Width_Max = 0;
bool Testmodus = false, UseExterneProgramme = false;
QString Version, KundenInfo, Build, produkname, Buildinfo, Projekt, OemLogo;
int HintHidePause = 0;

void ResetProgramSettings()
{
    DebugModus = false;
    CsvSeparator = u';';
    Produkinfo.clear();
    KeyboardEnabled = false;
    TextKeyboardLayout.clear();
    NumKeyboardLayout.clear();
    ExternalPrograms.reset();
    Fullscreen = false;
    Screen_Height_Max = Screen_Width_Max = 0;
    Testmodus = UseExterneProgramme = false;
    for (QString *text : {&Version, &KundenInfo, &Build, &produkname, &Buildinfo, &Projekt, &OemLogo})
        text->clear();
    // LoadProgramSettings compares the value it reads against this start value.
    HintHidePause = 2500;
}

namespace {

// A program that never runs the library's start-up (a tool, a fuzzer) finds
// the start values too.
[[maybe_unused]] const bool ProgramSettingsAtStart = (ResetProgramSettings(), true);

const QString Programm = QStringLiteral("PROGRAMM");

QRect WorkArea()
{
    const auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    // Without a GUI application there is no screen. The empty rectangle makes the screen limits
    // default to 0.
    const QScreen *screen = app ? QGuiApplication::primaryScreen() : nullptr;
    return screen ? screen->availableGeometry() : QRect();
}

void InitPathSettings()
{
    // The order matters: CommonAppPath is built from CommonfilePath only after CommonfilePath has
    // gone through its own InitPathSetting.
    const QString app = AppPath;
    InitPathSetting(Datapath, QStringLiteral("Datapath"), app + QStringLiteral("/Data"));
    InitPathSetting(Exportpath, QStringLiteral("Exportpath"), app + QStringLiteral("/Export"));
    InitPathSetting(CommonfilePath, QStringLiteral("CommonfilePath"), ZNSOFTPath + QStringLiteral("/Gemeinsame Dateien"));
    InitPathSetting(CommonAppPath, QStringLiteral("CommonAppPath"), CommonfilePath + u'/' + AppName);
    InitPathSetting(Helppath, QStringLiteral("Helppath"), app + QStringLiteral("/Help"));
    InitPathSetting(Reportspath, QStringLiteral("Reportspath"), app + QStringLiteral("/Reports"));
    InitPathSetting(Scriptspath, QStringLiteral("Scriptspath"), app + QStringLiteral("/Scripts"));
    InitPathSetting(Temppath, QStringLiteral("Temppath"), app + QStringLiteral("/Temp"));
    InitPathSetting(Defaultspath, QStringLiteral("Defaultspath"), app + QStringLiteral("/Defaults"));
    InitPathSetting(Resourcepath, QStringLiteral("Resourcepath"), app + QStringLiteral("/Resource"));
    // Ramdiskpath defaults to the same folder as Datapath.
    InitPathSetting(Ramdiskpath, QStringLiteral("Ramdiskpath"), app + QStringLiteral("/Data"));
    InitPathSetting(Archivpath, QStringLiteral("Archivpath"), app + QStringLiteral("/Archiv"));
}

void LoadExternalPrograms()
{
    const QString section = QStringLiteral("ExterneProgramme");
    // The list is set before any return, so it is never null after this call, even without a
    // settings file.
    ExternalPrograms = std::make_unique<QStringList>();
    ApplyUpdateIni();
    if (!SettingsFile)
        return;
    // When the section has no keys, the four Office entries are read through IniReadExpanded with
    // these defaults. The list taken below comes from the settings file's section lines.
    if (SettingsFile->ReadSection(section).isEmpty()) {
        const QString office = QStringLiteral("C:\\Programme\\Microsoft Office\\Office");
        IniReadExpanded(section, QStringLiteral("MS-Word"), office + QStringLiteral("\\WINWORD.exe"));
        IniReadExpanded(section, QStringLiteral("MS-Word_PATH"), office);
        IniReadExpanded(section, QStringLiteral("MS-EXCEL"), office + QStringLiteral("\\EXCEL.exe"));
        IniReadExpanded(section, QStringLiteral("MS-EXCEL_PATH"), office);
    }
    if (SettingsFile)
        *ExternalPrograms = SettingsFile->ReadSectionValues(section);
}

// Steps up to the external programs; an error skips the rest of them.
void LoadEarlySettings()
{
    // Paths come first. A throw at any step skips the steps after it, and values already read
    // stay.
    InitPathSettings();
    DebugModus = IniReadBool(Programm, QStringLiteral("DebugModus"), false);
    Default_NKStellen = IniReadInteger(Programm, QStringLiteral("Default_NKStellen"), 4);
    Fullscreen = IniReadBool(Programm, QStringLiteral("Fullscreen"), true);
    const QRect area = WorkArea();
    Screen_Height_Max = IniReadInteger(Programm, QStringLiteral("Screen_Height_Max"), area.height());
    Screen_Width_Max = IniReadInteger(Programm, QStringLiteral("Screen_Width_Max"), area.width());
    // DecimalChar is stored as a numeric code, with the current character as the default. The
    // separator's default follows from the new DecimalChar, so these two lines must stay in this
    // order.
    DecimalChar = AnsiChar(IniReadInteger(Programm, QStringLiteral("CSV_Kommazeichen_Wert"), AnsiCode(DecimalChar)));
    CsvSeparator = AnsiChar(IniReadInteger(Programm, QStringLiteral("CSV_Trennzeichen_Wert"), AnsiCode(ListSeparatorFor(DecimalChar))));
    // The extension gets a leading point: "csv" becomes ".csv".
    CsvExtension = u'.' + IniReadString(Programm, QStringLiteral("CSV_Dateierweiterung"), QStringLiteral("csv"));
    MyDatetimeFormat = IniReadString(Programm, QStringLiteral("MyDatetimeFormat"), MyDatetimeFormat);
    Testmodus = IniReadBool(Programm, QStringLiteral("Testmodus"), false);
    UseExterneProgramme = IniReadBool(Programm, QStringLiteral("UseExterneProgramme"), false);
    if (UseExterneProgramme)
        LoadExternalPrograms();
    // The keyboard settings are always reset here, never read from the file.
    KeyboardEnabled = false;
    TextKeyboardLayout.clear();
    NumKeyboardLayout.clear();
}

// Gives every tool tip of the application the hint hide pause: the tip of
// a widget shows as the widget itself would show it, but goes after
// HintHidePause milliseconds (Qt's own time grows with the text, from ten
// seconds). A pause of 0 or less lets the tip go at once. A widget with a
// duration of its own keeps it.
class THintPauseFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Only tool tip events on widgets are handled. Everything else passes on unchanged.
        if (event->type() != QEvent::ToolTip || !watched->isWidgetType())
            return false;
        auto *widget = static_cast<QWidget *>(watched);
        // A widget without a tip, or with a duration of its own (Qt's default is -1), is left to
        // Qt's own handling.
        if (widget->toolTip().isEmpty() || widget->toolTipDuration() >= 0)
            return false;
        const auto *help = static_cast<QHelpEvent *>(event);
        // qMax(1, ...) turns a pause of 0 or less into 1 ms. Returning true consumes the event, so
        // Qt does not show the tip a second time.
        QToolTip::showText(help->globalPos(), widget->toolTip(), widget, QRect(), qMax(1, HintHidePause));
        return true;
    }
};

void InstallHintHidePause()
{
    // The filter is parented to the application, so the QPointer turns null with it and a later
    // application gets a new filter. It is never installed twice on the same one.
    static QPointer<THintPauseFilter> filter;
    QCoreApplication *app = QCoreApplication::instance();
    if (app && !filter) {
        filter = new THintPauseFilter(app);
        app->installEventFilter(filter);
    }
}

// "_" in the file stands for the empty text.
QString Underscored(const QString &value)
{
    // Only "_" becomes the empty text. Any other value, including an empty one, stays as read.
    return value == QStringLiteral("_") ? QString() : value;
}

void LoadProductTexts()
{
    // The build and product texts come from compile-time macros, not from the settings file.
    Build = QStringLiteral(VK_FILE_VERSION);
    if (Build.isEmpty())
        Build = QStringLiteral("0.0.0.0"); // the numeric version of a build without one
    const QString product = QStringLiteral(VK_PRODUCT_NAME).trimmed();
    produkname = product.isEmpty() ? AppName : product;
    Produkinfo = produkname + QStringLiteral(" (build ") + Build + u' ' + QStringLiteral(VK_MAKER_MARK) + u')';
    Buildinfo = QStringLiteral("build ") + Build;
}

void LoadWord(QString &word, const QString &key)
{
    // The current word is the default, so a key the file lacks leaves the word unchanged.
    word = IniReadString(QStringLiteral("String_Constants"), key, word);
}

} // namespace

QChar ListSeparatorFor(QChar decimalChar)
{
    // "," gives ";", and any other decimal character gives ",".
    return decimalChar == u',' ? QChar(u';') : QChar(u',');
}

void LoadProgramSettings()
{
    // After the box, loading goes on with the later settings, whatever the early steps managed to
    // read.
    try {
        LoadEarlySettings();
    } catch (...) {
        Notify({TNoticeKind::ConfirmBox, QStringLiteral("Fehler PathInit")});
    }
    Version = IniReadString(Programm, QStringLiteral("Version"), QString());
    KundenInfo = Underscored(IniReadString(Programm, QStringLiteral("KundenProgrammHeader"), QStringLiteral("_")));
    LoadProductTexts();
    Projekt = Underscored(IniReadString(Programm, QStringLiteral("Projekt"), QStringLiteral("_")));
    OemLogo = IniReadExpanded(Programm, QStringLiteral("OemLogo"), QString());
    const int hintPause = IniReadInteger(Programm, QStringLiteral("Hintdauer"), 5000);
    // An absent key gives 5000. A value of exactly 2500 leaves HintHidePause as it stands, which
    // is 2500 after a reset.
    if (hintPause != 2500)
        HintHidePause = hintPause;
    InstallHintHidePause();

    SetVariable(QStringLiteral("PROGRAMM.Buildinfo"), Buildinfo, true, 0);
    SetVariable(QStringLiteral("PROGRAMM.Produkinfo"), Produkinfo, true, 0);
    SetVariable(QStringLiteral("PROGRAMM.produkname"), produkname, true, 0);
    SetVariable(QStringLiteral("PROGRAMM.KundenInfo"), KundenInfo, true, 0);
    // Every system path is published under its own name.
    for (const TSystemPath &path : SystemPaths())
        SetVariable(path.name, path.folder, true, 0);

    LoadWord(TestResultWords.falseText, QStringLiteral("fail_String"));
    LoadWord(TestResultWords.trueText, QStringLiteral("Pass_String"));
    LoadWord(ActivityWords.falseText, QStringLiteral("Inaktiv_String"));
    LoadWord(ActivityWords.trueText, QStringLiteral("Aktiv_String"));
    LoadWord(EnglishTruthWords.falseText, QStringLiteral("False_String"));
    LoadWord(EnglishTruthWords.trueText, QStringLiteral("True_String"));
    LoadWord(GermanTruthWords.falseText, QStringLiteral("Falsch_String"));
    LoadWord(GermanTruthWords.trueText, QStringLiteral("Wahr_String"));
    LoadWord(SwitchWords.falseText, QStringLiteral("aus_String"));
    LoadWord(SwitchWords.trueText, QStringLiteral("ein_String"));

    // Localized_Boolean defaults to true when the key is absent.
    Localized_Boolean = IniReadBool(Programm, QStringLiteral("Localized_Boolean"), true);
}
