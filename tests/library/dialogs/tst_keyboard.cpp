// The on-screen keyboard window: switched off it does nothing; switched on
// it places itself below or above the dialog, keeps its design size in the
// settings, loads the shipped layouts, and its Enter, Esc and Backspace act
// on a real input dialog.

#include "testsupport.h"

#include "keyboard.h"
#include "tfoeingabe.h"
#include "znlib_eingabe.h"
#include "znlib_keyboard.h"
#include "znlib_msg.h"
#include "znlib_progsettings.h"
#include "znlib_settings.h"
#include "znlib_vars.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

const QString TextLayout = QStringLiteral("qwertz_de.kbd");
const QString NumLayout = QStringLiteral("numeric.kbd");

QString ShippedLayouts()
{
    return QStringLiteral(VK_SOURCE_DIR "/resources/keyboard");
}

QSize ScreenSize()
{
    return QGuiApplication::primaryScreen()->geometry().size();
}

// A window with a line edit and the two buttons that the keyboard presses.
struct Host {
    QWidget window;
    QLineEdit *edit;
    QPushButton *ok;
    QPushButton *esc;
    Host()
    {
        auto *layout = new QVBoxLayout(&window);
        edit = new QLineEdit(&window);
        ok = new QPushButton(QStringLiteral("OK"), &window);
        ok->setObjectName(QStringLiteral("OKBtn"));
        esc = new QPushButton(QStringLiteral("ESC"), &window);
        esc->setObjectName(QStringLiteral("ESCBtn"));
        layout->addWidget(edit);
        layout->addWidget(ok);
        layout->addWidget(esc);
        window.show();
    }
};

// Returns -1 when no keyboard window exists, so Touch fails its check instead of reaching through
// a null FoKb. The caption is looked up at the given level, normal by default.
int KeyOf(const QString &caption, int level = LevelNormal)
{
    return FoKb ? FoKb->Kb->FindKey(caption, level) : -1;
}

// A linear scan in key order that returns the first key of the kind, or -1 when there is none or
// no keyboard is open. A layout with two keys of one kind yields only the first.
int KeyOfKind(TKeyKind kind)
{
    for (int i = 0; FoKb && i < FoKb->Kb->KeyCount(); ++i)
        if (FoKb->Kb->Key(i).kind == kind)
            return i;
    return -1;
}

// QVERIFY returns from this helper only, so a missing key records a failure and skips the click
// while the calling test keeps running.
void Touch(int index)
{
    QVERIFY(index >= 0);
    // The click lands in the middle of the key's rectangle on the keyboard widget, as a touch on
    // the screen would.
    QTest::mouseClick(FoKb->Kb, Qt::LeftButton, {}, FoKb->Kb->KeyRect(index).center());
}

// Counts only visible top-level keyboard windows, so a second showing that opened another window
// next to the first would give 2.
int KeyboardWindows()
{
    int count = 0;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (qobject_cast<TFoKb *>(w) && w->isVisible())
            ++count;
    return count;
}

// Runs action once the input dialog is open with its keyboard showing.
void WhenKeyboardShows(std::function<void(TFoEingabe *)> action)
{
    // WhenModal receives a predicate that holds only once FoKb exists and is visible, so action
    // never runs before the keyboard is up.
    WhenModal<TFoEingabe>([](TFoEingabe *) { return FoKb && FoKb->isVisible(); }, action);
}

} // namespace

// Registers TKeyKind so that it can be used in a QTest data column and read back with QFETCH in
// enterAndEscOnInputDialog.
Q_DECLARE_METATYPE(TKeyKind)

class TestKeyboard : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void switchedOffDoesNothing();
    void placement_data();
    void placement();
    void windowPlacementAndStoredSize();
    void shippedLayouts_data();
    void shippedLayouts();
    void brokenLayouts_data();
    void brokenLayouts();
    void typesAtThreeLevels();
    void backspace_data();
    void backspace();
    void physicalKeys();
    void enterAndEscOnInputDialog_data();
    void enterAndEscOnInputDialog();
    void missingLayoutOnInputDialog();

private:
    // A fresh application folder for each test. It is made in init and dropped in cleanup, so
    // settings and resources never carry over between tests.
    std::unique_ptr<TestAppFolder> app;
};

void TestKeyboard::init()
{
    app = std::make_unique<TestAppFolder>();
    // The layouts are copied into the per-test Resource folder, which is where the keyboard loads
    // its files from; brokenLayouts writes its own file there too.
    Resourcepath = app->path() + QStringLiteral("/Resource");
    QDir().mkpath(Resourcepath);
    for (const QString &name : {TextLayout, NumLayout})
        QVERIFY(QFile::copy(ShippedLayouts() + u'/' + name, Resourcepath + u'/' + name));
    // Each test starts switched on with both layout names set. Tests that need other values change
    // these globals themselves.
    KeyboardEnabled = true;
    TextKeyboardLayout = TextLayout;
    NumKeyboardLayout = NumLayout;
}

void TestKeyboard::cleanup()
{
    // The keyboard is hidden first, then deferred deletes are flushed, so its window is gone
    // before the folder it read from is removed.
    HideKeyboard();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    KeyboardEnabled = false;
    TextKeyboardLayout.clear();
    NumKeyboardLayout.clear();
    app.reset();
}

void TestKeyboard::switchedOffDoesNothing()
{
    Host host;
    // Switched off, both show calls and the hide must return without making a window or writing
    // the layout section.
    KeyboardEnabled = false;
    ShowTextKeyboard(host.edit, 10, 10);
    ShowNumKeyboard(host.edit, 10, 10);
    HideKeyboard();
    QVERIFY(!FoKb);
    QVERIFY(host.window.findChildren<TFoKb *>().isEmpty());
    // The settings file may not exist at all; if it does, its KEYBOARDLAYOUTS section must still
    // be empty.
    QVERIFY(!QFileInfo::exists(app->settingsPath()) || app->sectionLines(QStringLiteral("KEYBOARDLAYOUTS")).isEmpty());

    // On, but without a layout name.
    KeyboardEnabled = true;
    TextKeyboardLayout.clear();
    ShowTextKeyboard(host.edit, 10, 10);
    // No window is made, and no error is thrown either, since the call returned normally.
    QVERIFY(!FoKb);
}

void TestKeyboard::placement_data()
{
    QTest::addColumn<bool>("numeric");
    QTest::addColumn<int>("screenHeight");
    QTest::addColumn<QPoint>("xy");
    QTest::addColumn<QPoint>("expected");
    // Window 625 x 234 on a screen 800 wide, control 26 high.
    QTest::newRow("text fits below") << false << 600 << QPoint(50, 300) << QPoint(50, 302);
    // Text keyboard: it goes below at y + 2 while y + 2 + 234 <= 600. So 364 gives 366 (366 + 234
    // = 600). At 365 it would end at 601, so it goes above at 365 - 234 - 26 - 2 = 103.
    QTest::newRow("text just fits") << false << 600 << QPoint(50, 364) << QPoint(50, 366);
    QTest::newRow("text above by height, control and 2") << false << 600 << QPoint(50, 365) << QPoint(50, 103);
    // Above would be 200 - 234 - 26 - 2 = -62, which the text keyboard clamps to 0.
    QTest::newRow("text never above the screen top") << false << 300 << QPoint(50, 200) << QPoint(50, 0);
    // 300 + 625 = 925 passes 800, so x becomes 800 - 625 = 175. Starting at 175 it ends exactly on
    // the edge and is left alone.
    QTest::newRow("text moved left to end at the edge") << false << 600 << QPoint(300, 100) << QPoint(175, 102);
    QTest::newRow("text just inside the edge") << false << 600 << QPoint(175, 100) << QPoint(175, 102);
    QTest::newRow("numeric fits below") << true << 600 << QPoint(50, 300) << QPoint(50, 302);
    // Numeric keyboard: 400 + 2 + 234 = 636 > 600, so it goes above at 400 - 234 - 2 = 164, with
    // no control height subtracted.
    QTest::newRow("numeric above by height and 2") << true << 600 << QPoint(50, 400) << QPoint(50, 164);
    // 200 - 234 - 2 = -36 is kept. Unlike the text keyboard, the numeric one has no clamp at 0,
    // and none at the right edge either (next row).
    QTest::newRow("numeric may leave the top") << true << 300 << QPoint(50, 200) << QPoint(50, -36);
    QTest::newRow("numeric may pass the right edge") << true << 600 << QPoint(300, 100) << QPoint(300, 102);
}

void TestKeyboard::placement()
{
    QFETCH(bool, numeric);
    QFETCH(int, screenHeight);
    QFETCH(QPoint, xy);
    QFETCH(QPoint, expected);
    // Fixed sizes keep these rows independent of the real screen; only the screen height changes
    // between rows.
    const QSize window(625, 234), screen(800, screenHeight);
    const QPoint at = numeric ? NumKeyboardPlacement(xy.x(), xy.y(), window, screen)
                              : TextKeyboardPlacement(xy.x(), xy.y(), window, 26, screen);
    QCOMPARE(at, expected);
}

void TestKeyboard::windowPlacementAndStoredSize()
{
    Host host;
    const QSize screen = ScreenSize();
    // First showing: the design size goes into the settings file.
    ShowTextKeyboard(host.edit, 20, 40);
    QVERIFY(FoKb && FoKb->isVisible());
    // The section holds exactly these two lines. Their keys are the layout file name plus .breite
    // and .hoehe, with the values 621 and 228.
    QCOMPARE(app->sectionLines(QStringLiteral("KEYBOARDLAYOUTS")),
             QStringList({TextLayout + QStringLiteral(".breite=621"), TextLayout + QStringLiteral(".hoehe=228")}));
    // Placed below the given point: y 40 + 2 = 42, as in the placement table.
    QCOMPARE(FoKb->pos(), QPoint(20, 42));
    // The height follows the keyboard, the width the stored value.
    QCOMPARE(FoKb->ClientSize(), QSize(621, 230));
    QCOMPARE(FoKb->Kb->LinkedControl(), host.edit);
    QVERIFY(!FoKb->isActiveWindow());

    // Values written by hand must win on the next showing. The width 500 is taken, while the
    // client height still comes from the keyboard (230).
    IniWriteInteger(QStringLiteral("KeyboardLayouts"), TextLayout + QStringLiteral(".breite"), 500);
    IniWriteInteger(QStringLiteral("KeyboardLayouts"), TextLayout + QStringLiteral(".hoehe"), 300);
    // 100 above the screen bottom leaves no room below for a 304-high window, which forces
    // placement above the control.
    const int y = screen.height() - 100;
    ShowTextKeyboard(host.edit, 20, y);
    // After showing again, only one keyboard window is visible.
    QCOMPARE(KeyboardWindows(), 1);
    QCOMPARE(FoKb->ClientSize(), QSize(500, 230));
    // Placed by the stored height (300 + border), above the control.
    QCOMPARE(FoKb->pos(), QPoint(20, qMax(0, y - 304 - host.edit->height() - 2)));

    // The numeric layout at 10 from the right edge gets its own two settings lines (4 in all). It
    // keeps its x, since numeric placement does not pull back from the edge.
    ShowNumKeyboard(host.edit, screen.width() - 10, 40);
    QCOMPARE(app->sectionLines(QStringLiteral("KEYBOARDLAYOUTS")).size(), 4);
    QCOMPARE(FoKb->pos(), QPoint(screen.width() - 10, 42));

    // HideKeyboard clears FoKb at once, but the window is only removed by the deferred delete.
    // That is why posted deletes are flushed before checking the host has no keyboard children.
    HideKeyboard();
    QVERIFY(!FoKb);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(host.window.findChildren<TFoKb *>().isEmpty());
}

void TestKeyboard::shippedLayouts_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("text") << TextLayout;
    QTest::newRow("numeric") << NumLayout;
}

void TestKeyboard::shippedLayouts()
{
    QFETCH(QString, file);
    // Read straight from the source tree, so this checks the files as shipped rather than the
    // per-test copies.
    const TKeyboardLayout layout = LoadKeyboardLayout(ShippedLayouts() + u'/' + file);
    QList<int> kinds;
    for (const auto &row : layout.rows)
        for (const TKeyDef &key : row)
            kinds << key.kind;
    // Both layouts need a character key plus Esc, Enter and Backspace. A missing kind is printed
    // as its number.
    for (TKeyKind needed : {KindChar, KindEsc, KindEnter, KindBackspace})
        QVERIFY2(kinds.contains(needed), qPrintable(QString::number(needed)));
    if (file == TextLayout) {
        // Only the text layout must have five rows and the Shift and AltGr keys that
        // typesAtThreeLevels relies on.
        QCOMPARE(layout.rows.size(), 5);
        QVERIFY(kinds.contains(KindShift) && kinds.contains(KindAltGr));
    }
}

void TestKeyboard::brokenLayouts_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("message");
    // With empty content brokenLayouts writes no file, so the layout is missing altogether.
    QTest::newRow("missing file") << QByteArray() << QStringLiteral("nicht gefunden");
    QTest::newRow("unknown kind") << QByteArray("row\nchar 1 a\ntab 1 Tab\n") << QStringLiteral("Zeile 3");
    QTest::newRow("no width") << QByteArray("char a\n") << QStringLiteral("Zeile 1");
    QTest::newRow("bad escape") << QByteArray("# keys\nchar 1 \\x\n") << QStringLiteral("Zeile 2");
    // A file with a comment and a row but no key lines is refused as well.
    QTest::newRow("no keys") << QByteArray("# nothing\nrow\n") << QStringLiteral("keine Tasten");
}

void TestKeyboard::brokenLayouts()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, message);
    Host host;
    TextKeyboardLayout = QStringLiteral("broken.kbd");
    if (!content.isEmpty())
        app->writeFile(QStringLiteral("Resource/broken.kbd"), content);
    // The failure must reach the caller as EKeyboardLayoutError; reaching QFAIL means
    // ShowTextKeyboard returned normally.
    try {
        ShowTextKeyboard(host.edit, 0, 0);
        QFAIL("no error");
    } catch (const EKeyboardLayoutError &error) {
        // Every message must name the file as well as contain the expected part.
        QVERIFY2(error.Message().contains(QStringLiteral("broken.kbd")), qPrintable(error.Message()));
        QVERIFY2(error.Message().contains(message), qPrintable(error.Message()));
    }
    // After a failed load no keyboard is left over, neither in FoKb nor as a visible window.
    QVERIFY(!FoKb);
    QCOMPARE(KeyboardWindows(), 0);
}

void TestKeyboard::typesAtThreeLevels()
{
    Host host;
    ShowTextKeyboard(host.edit, 0, 0);
    // Keys found by their caption at the normal level, touched at the level of the moment.
    Touch(KeyOf(QStringLiteral("A")));
    Touch(KeyOfKind(KindShift));
    QCOMPARE(FoKb->Kb->Level(), int(LevelShift));
    Touch(KeyOf(QStringLiteral("B")));
    Touch(KeyOf(QStringLiteral("C"))); // shift holds for one key only
    Touch(KeyOfKind(KindAltGr));
    Touch(KeyOf(QStringLiteral("Q")));
    // AltGr also held for one key only, so ß is typed at the normal level.
    Touch(KeyOf(QStringLiteral("ß")));
    Touch(KeyOfKind(KindAltGr));
    Touch(KeyOf(QStringLiteral("V"))); // nothing at alt gr
    // The level falls back to normal even though V typed nothing at AltGr.
    QCOMPARE(FoKb->Kb->Level(), int(LevelNormal));
    QCOMPARE(host.edit->text(), QStringLiteral("aBc@ß"));
}

void TestKeyboard::backspace_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    // 299 x characters then y: Backspace must remove the y, the last character, wherever the
    // cursor was.
    const QString long300 = QString(299, u'x') + u'y';
    QTest::newRow("300 characters") << long300 << QString(299, u'x');
    QTest::newRow("one") << QStringLiteral("1") << QString();
    // Backspace on an empty field leaves it empty without error.
    QTest::newRow("empty") << QString() << QString();
}

void TestKeyboard::backspace()
{
    QFETCH(QString, before);
    QFETCH(QString, after);
    Host host;
    host.edit->setMaxLength(1000);
    host.edit->setText(before);
    // The cursor is put at the start on purpose. The key still deletes the last character and
    // leaves the cursor at the end, as the checks below require.
    host.edit->setCursorPosition(0);
    ShowTextKeyboard(host.edit, 0, 0);
    Touch(KeyOfKind(KindBackspace));
    QCOMPARE(host.edit->text(), after);
    QCOMPARE(host.edit->cursorPosition(), after.size());
}

void TestKeyboard::physicalKeys()
{
    Host host;
    QSignalSpy okClicks(host.ok, &QPushButton::clicked);
    ShowTextKeyboard(host.edit, 0, 0);
    // Held in a QPointer so the checks after Return look at this same window, even if FoKb changes
    // once the keyboard is hidden.
    QPointer<TFoKb> kb = FoKb;
    // Upper-cased, then the key with that caption at the current level.
    QTest::keyClicks(kb, QStringLiteral("ab1"));
    QTest::keyClick(kb, Qt::Key_Exclam, Qt::ShiftModifier); // no "!" key at the normal level
    QCOMPARE(host.edit->text(), QStringLiteral("ab1"));
    QTest::keyClick(kb, Qt::Key_Backspace);
    QCOMPARE(host.edit->text(), QStringLiteral("ab"));
    // Return clicks the host's OK button once, hides the window and unlinks the edit, leaving the
    // text unchanged.
    QTest::keyClick(kb, Qt::Key_Return);
    QCOMPARE(okClicks.count(), 1);
    QVERIFY(!kb->isVisible());
    QVERIFY(!kb->Kb->LinkedControl());
    QCOMPARE(host.edit->text(), QStringLiteral("ab"));
}

void TestKeyboard::enterAndEscOnInputDialog_data()
{
    QTest::addColumn<TKeyKind>("key");
    QTest::addColumn<bool>("confirmed");
    QTest::newRow("Enter: OK") << KindEnter << true;
    QTest::newRow("Esc: cancel") << KindEsc << false;
}

void TestKeyboard::enterAndEscOnInputDialog()
{
    QFETCH(TKeyKind, key);
    QFETCH(bool, confirmed);
    QString fieldAfterKey;
    QPoint keyboardAt, expectedAt;
    // Runs inside InputText's modal loop once the keyboard is up. Position and text are copied out
    // and compared after InputText returns; only the link check fails inside.
    WhenKeyboardShows([&](TFoEingabe *dialog) {
        keyboardAt = FoKb->pos();
        // Below the dialog's left edge and bottom, placed by the stored size (228 + border).
        expectedAt = TextKeyboardPlacement(dialog->x(), dialog->y() + dialog->frameGeometry().height(),
                                           QSize(625, 232), dialog->strEdit->height(), ScreenSize());
        QCOMPARE(FoKb->Kb->LinkedControl(), dialog->strEdit);
        // End moves the cursor after Wert, so the touched X is appended at the normal level as a
        // lower-case x, giving Wertx.
        QTest::keyClick(dialog->strEdit, Qt::Key_End);
        Touch(KeyOf(QStringLiteral("X")));
        Touch(key == KindEnter ? KeyOfKind(KindEnter) : KeyOfKind(KindEsc));
        // Read before the dialog closes: by this point Esc has left the field empty, while Enter
        // leaves Wertx.
        fieldAfterKey = dialog->strEdit->text();
    });
    QString value = QStringLiteral("Wert");
    // InputText returns true only for Enter, and value is written back only in that case.
    QCOMPARE(InputText(QStringLiteral("Name:"), value, 100, 50, QString()), confirmed);
    QCOMPARE(value, confirmed ? QStringLiteral("Wertx") : QStringLiteral("Wert"));
    QCOMPARE(fieldAfterKey, confirmed ? QStringLiteral("Wertx") : QString());
    QCOMPARE(keyboardAt, expectedAt);
    // Closing the dialog takes the keyboard down. Once deferred deletes are flushed, there must be
    // neither FoKb nor a visible keyboard window.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!FoKb);
    QCOMPARE(KeyboardWindows(), 0);
}

void TestKeyboard::missingLayoutOnInputDialog()
{
    // The dialog asks for the keyboard while it paints: the error is shown, the dialog goes on.
    InitMessageWindow();
    TextKeyboardLayout = QStringLiteral("fehlt.kbd");
    QString message;
    // Polls every 5 ms from within the dialog's modal loop. It acts only when the open dialog is
    // the registered OpenInputDialog and the message window is showing, then types ok and
    // confirms.
    auto *poll = new QTimer(this);
    connect(poll, &QTimer::timeout, this, [poll, &message] {
        auto *dialog = qobject_cast<TFoEingabe *>(QApplication::activeModalWidget());
        if (!dialog || OpenInputDialog != dialog || !FoMsg || !FoMsg->isVisible())
            return;
        // Stopped first so that the clicks below cannot run the handler again while the dialog
        // closes.
        poll->stop();
        message = FoMsg->MsgLabel->text();
        QTest::keyClicks(dialog->strEdit, QStringLiteral("ok"));
        dialog->okBtn->click();
    });
    poll->start(5);
    QString value;
    // The missing layout does not stop the dialog: it still returns true with the typed value.
    QVERIFY(InputText(QStringLiteral("Name:"), value, 0, 0, QString()));
    QCOMPARE(value, QStringLiteral("ok"));
    QVERIFY2(message.contains(QStringLiteral("fehlt.kbd")), qPrintable(message));
    QVERIFY(!FoKb);
    // cleanup does not delete the message window that InitMessageWindow set up here, so it is
    // deleted here.
    delete FoMsg;
}

QTEST_MAIN(TestKeyboard)
#include "tst_keyboard.moc"
