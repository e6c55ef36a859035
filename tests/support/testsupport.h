#pragma once
// Shared test fixtures: a temporary application folder with the globals that
// start-up would set, a catcher that answers modal dialogs and one that takes
// the library's notices.

#include "znlib_notify.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>

class QWidget;

// A fresh application folder: AppPath, ZNSOFTPath, Configpath (created),
// AppName and SettingsFileName set, no settings object, a new variable list
// with the USER variables, and the library's program-wide values at their start values.
class TestAppFolder {
public:
    explicit TestAppFolder(const QString &appName = QStringLiteral("VK431"));
    ~TestAppFolder();
    // The application folder, one level below the temporary folder so that its
    // parent (ZNSOFTPath) is temporary too.
    QString path() const { return m_dir.path() + QStringLiteral("/VK"); }
    QString settingsPath() const;
    // The settings file as text lines (CR LF split), read from disk as the
    // store reads it.
    QStringList settingsLines() const;
    // The lines of one section of the settings file on disk, up to the empty
    // line that ends it; empty when the section line is missing.
    QStringList sectionLines(const QString &section) const;
    void writeSettings(const QByteArray &bytes) const;
    void writeFile(const QString &relative, const QByteArray &bytes) const;
    QByteArray readFile(const QString &relative) const;

private:
    QTemporaryDir m_dir;
};

// The keys and values of one section of the settings file on disk.
QMap<QString, QString> Keys(const TestAppFolder &folder, const QString &section);

// Resets the library's program-wide values to their start values.
void ResetLibraryGlobals();

// Answers every modal dialog that opens while it lives: records the dialog's
// text (its labels' texts joined) and presses its default or first button.
class ModalCatcher : public QObject {
    Q_OBJECT
public:
    ModalCatcher();
    QStringList texts;

private slots:
    void poll();

private:
    QTimer m_timer;
};

// Takes the notices of the core and the instrument layer (znlib_notify.h)
// while it lives, in place of the handler installed before, and keeps them in
// order. during, when set, runs inside each notice, where a box or note would
// run its modal loop.
class NoticeCatcher {
public:
    NoticeCatcher();
    ~NoticeCatcher();
    NoticeCatcher(const NoticeCatcher &) = delete;
    NoticeCatcher &operator=(const NoticeCatcher &) = delete;
    QList<TNotice> notices;
    std::function<void()> during;
    // The notices' texts, in order.
    QStringList texts() const;
    // The text of the last message-window notice (error or notice), empty
    // when none came.
    QString lastMessage() const;

private:
    TNoticeHandler m_previous;
    NoticeCatcher *m_outer;
};

// Drops the offscreen platform's note that it cannot raise windows, which
// every shown message window gives; every other message goes on as before.
void QuietRaiseWarnings();

// Runs the action once, from inside the modal loop, on the active modal
// window that ready() accepts (polled every 5 ms). A window the action leaves
// open fails the test and is rejected after SafetyNetMs, so a failing test
// ends instead of hanging.
void WhenModalWidget(std::function<bool(QWidget *)> ready, std::function<void(QWidget *)> action);

template <class T>
void WhenModal(std::function<bool(T *)> ready, std::function<void(T *)> action)
{
    WhenModalWidget(
        [ready](QWidget *w) {
            T *t = qobject_cast<T *>(w);
            return t && t->isVisible() && ready(t);
        },
        [action](QWidget *w) { action(qobject_cast<T *>(w)); });
}

// Whole files as bytes.
bool WriteBytes(const QString &path, const QByteArray &bytes);
QByteArray ReadBytes(const QString &path);

// The limit of a wait for something that an event or a polled condition
// shows: only a safety net against a hang, long enough for a sanitizer build
// on a busy machine. A passing test never waits that long.
constexpr int SafetyNetMs = 30000;
