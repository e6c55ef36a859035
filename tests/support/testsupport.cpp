/*
 * Test helpers that reset the library's global settings, build a temporary application folder that
 * every library path points into, and read and write files in it. ModalCatcher and WhenModalWidget
 * find the active modal window by polling a timer, because a modal dialog blocks the test's own
 * code until it closes. NoticeCatcher captures library notices through a stack of handlers: each
 * catcher replaces the current handler and puts it back when destroyed. QuietRaiseWarnings drops
 * one known Qt warning and passes every other message on.
 */
#include "testsupport.h"

#include "znlib_progsettings.h"
#include "znlib_settings.h"
#include "znlib_program.h"
#include "znlib_str.h"
#include "znlib_vars.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QtTest>

#include "znlib_initext.h"

void ResetLibraryGlobals()
{
    ResetStringSettings();
    ResetProgramSettings();
    // Cleared so that a terminating flag set by an earlier test does not carry into the next one.
    ProgramTerminating = false;
}

TestAppFolder::TestAppFolder(const QString &appName)
{
    // The settings object and the variables are dropped and rebuilt before any path is set, so the
    // SetVariable calls at the end write into the newly initialised variables.
    ResetLibraryGlobals();
    SettingsFile.reset();
    ReleaseVariables();
    InitVariables();
    AppName = appName;
    AppPath = path();
    ZNSOFTPath = m_dir.path();
    Configpath = AppPath + QStringLiteral("/Config");
    QDir().mkpath(Configpath);
    SettingsFileName = Configpath + QStringLiteral("/ZARVENT.INI");
    // Every folder the library writes to lies inside the temporary folder, as
    // the program settings would derive them; the log and its daily settings
    // copy go to CommonAppPath, which would otherwise be "/".
    const QString app = AppPath + u'/';
    // Each target becomes AppPath plus the name; with AppPath "/tmp/a", Datapath and Ramdiskpath
    // are both "/tmp/a/Data".
    for (auto [target, name] : {std::pair{&Datapath, "Data"}, {&Exportpath, "Export"}, {&Helppath, "Help"},
                                {&Reportspath, "Reports"}, {&Scriptspath, "Scripts"}, {&Temppath, "Temp"},
                                {&Defaultspath, "Defaults"}, {&Resourcepath, "Resource"}, {&Ramdiskpath, "Data"},
                                {&Archivpath, "Archiv"}})
        *target = app + QLatin1String(name);
    CommonfilePath = ZNSOFTPath + QStringLiteral("/Gemeinsame Dateien");
    CommonAppPath = CommonfilePath + u'/' + AppName;
    QDir().mkpath(CommonAppPath);
    SetVariable(QStringLiteral("PATH.Configpath"), Configpath, true, 0);
    SetVariable(QStringLiteral("PATH.AppPath"), AppPath, true, 0);
    SetVariable(QStringLiteral("PATH.ZNSOFTPath"), ZNSOFTPath, true, 0);
}

TestAppFolder::~TestAppFolder()
{
    // Only the library state is released here; the files written under the folder are not removed.
    SettingsFile.reset();
    ReleaseVariables();
}

QString TestAppFolder::settingsPath() const
{
    return SettingsFileName;
}

QStringList TestAppFolder::settingsLines() const
{
    QStringList lines;
    ReadIniLines(SettingsFileName, lines);
    return lines;
}

QStringList TestAppFolder::sectionLines(const QString &section) const
{
    const QStringList lines = settingsLines();
    // Only the first exact "[Name]" line counts, and the section ends at the first empty line. For
    // "[A]", "x=1", "", "[B]", section A gives just "x=1". A missing section gives an empty list.
    const qsizetype start = lines.indexOf(u'[' + section + u']');
    QStringList result;
    if (start < 0)
        return result;
    for (qsizetype i = start + 1; i < lines.size() && !lines[i].isEmpty(); ++i)
        result << lines[i];
    return result;
}

void TestAppFolder::writeSettings(const QByteArray &bytes) const
{
    writeFile(QStringLiteral("Config/ZARVENT.INI"), bytes);
}

void TestAppFolder::writeFile(const QString &relative, const QByteArray &bytes) const
{
    const QString full = path() + u'/' + relative;
    QDir().mkpath(QFileInfo(full).path());
    QFile f(full);
    // Parent folders are created first; a failed open is silently ignored.
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(bytes);
}

QByteArray TestAppFolder::readFile(const QString &relative) const
{
    QFile f(path() + u'/' + relative);
    // A missing or unreadable file gives the same empty array as an empty file.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

ModalCatcher::ModalCatcher()
{
    connect(&m_timer, &QTimer::timeout, this, &ModalCatcher::poll);
    m_timer.start(10);
}

void ModalCatcher::poll()
{
    // The window is recorded again on every poll that still finds it open, so one window can add
    // several entries.
    QWidget *w = QApplication::activeModalWidget();
    if (!w)
        return;
    QStringList parts;
    if (auto *box = qobject_cast<QMessageBox *>(w))
        parts << box->text();
    else
        for (QLabel *label : w->findChildren<QLabel *>())
            if (!label->text().isEmpty())
                parts << label->text();
    texts << parts.join(u'\n');
    // A message box is answered with its default button, or its first button if it has none; other
    // windows are rejected or closed.
    if (auto *box = qobject_cast<QMessageBox *>(w)) {
        QAbstractButton *b = box->defaultButton();
        if (!b && !box->buttons().isEmpty())
            b = box->buttons().first();
        if (b) {
            b->click();
            return;
        }
    }
    if (auto *dlg = qobject_cast<QDialog *>(w))
        dlg->reject();
    else
        w->close();
}

namespace {

// Fails the test and closes the window when it is still open after the safety
// net's time; goes as soon as the window hides, so a dialog object that is
// kept and shown again later starts afresh.
class TLeftOpenGuard : public QObject {
public:
    explicit TLeftOpenGuard(QWidget *window)
        : QObject(window)
    {
        // The guard is a child of the window, so it is destroyed with the window. Returning false
        // lets the Hide event reach the window.
        window->installEventFilter(this);
        m_timer.setSingleShot(true);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this, window] {
            QTest::qFail("window left open", __FILE__, __LINE__);
            if (auto *dialog = qobject_cast<QDialog *>(window))
                dialog->reject();
            else
                window->close();
        });
        m_timer.start(SafetyNetMs);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Hide) {
            m_timer.stop();
            deleteLater();
        }
        return false;
    }

private:
    QTimer m_timer;
};

} // namespace

void WhenModalWidget(std::function<bool(QWidget *)> ready, std::function<void(QWidget *)> action)
{
    auto *poll = new QTimer(qApp);
    // The timer stops after the first modal window that passes ready. The guard is attached before
    // action runs, so an action that leaves the window open still fails the test.
    QObject::connect(poll, &QTimer::timeout, poll, [poll, ready, action] {
        QWidget *window = QApplication::activeModalWidget();
        if (!window || !ready(window))
            return;
        poll->stop();
        poll->deleteLater();
        new TLeftOpenGuard(window);
        action(window);
    });
    poll->start(5);
}

bool WriteBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    // True only when the open succeeded and every byte was written.
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

QByteArray ReadBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QMap<QString, QString> Keys(const TestAppFolder &folder, const QString &section)
{
    QMap<QString, QString> keys;
    for (const QString &line : folder.sectionLines(section))
        keys.insert(line.section(u'=', 0, 0), line.section(u'=', 1));
    return keys;
}

void QuietRaiseWarnings()
{
    static QtMessageHandler previous = nullptr;
    // Only this exact text is dropped; every other message goes to the handler that was installed
    // before.
    previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &context, const QString &message) {
        if (message != QLatin1String("This plugin does not support raise()"))
            previous(type, context, message);
    });
}

namespace {
NoticeCatcher *ActiveCatcher = nullptr;
}

NoticeCatcher::NoticeCatcher()
    : m_previous(InstallNoticeHandler([](const TNotice &notice) {
          ActiveCatcher->notices << notice;
          if (ActiveCatcher->during)
              ActiveCatcher->during();
      }))
    , m_outer(ActiveCatcher)
{
    // Catchers must be destroyed in reverse order of construction, because each one restores the
    // handler and catcher it replaced.
    ActiveCatcher = this;
}

NoticeCatcher::~NoticeCatcher()
{
    InstallNoticeHandler(m_previous);
    ActiveCatcher = m_outer;
}

QStringList NoticeCatcher::texts() const
{
    QStringList texts;
    for (const TNotice &notice : notices)
        texts << notice.Text;
    return texts;
}

QString NoticeCatcher::lastMessage() const
{
    // Scans from the newest notice backwards and skips kinds other than error and notice messages.
    // It returns an empty string when no such notice exists.
    for (auto it = notices.crbegin(); it != notices.crend(); ++it)
        if (it->Kind == TNoticeKind::ErrorMsg || it->Kind == TNoticeKind::NoticeMsg)
            return it->Text;
    return QString();
}
