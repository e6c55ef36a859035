// The key preview on a bare window: which keys it offers to the window's
// handler, how often, and what a swallowed key leaves undone.

#include "keypreview.h"

#include "testsupport.h"

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QtTest>

class TstKeyPreview : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QuietRaiseWarnings(); }

    // Each row names where the key is sent, whether the handler zeroes it, how often the handler
    // must be called, and what the line edit holds afterwards.
    void offers_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<bool>("swallow");
        QTest::addColumn<int>("offers");
        QTest::addColumn<QString>("typed");
        QTest::newRow("line edit, passed on") << "edit" << false << 1 << "a";
        // The handler sets the key to 0, so the edit types nothing although it was still offered
        // once.
        QTest::newRow("line edit, swallowed") << "edit" << true << 1 << "";
        // The button ignores the key, which goes on to the window: one offer.
        QTest::newRow("control that leaves the key to its parents") << "button" << false << 1 << "";
        QTest::newRow("the dropped-down pick list") << "pick list" << false << 1 << "";
        // The dialog's edit gets the key, yet the window's handler is never called.
        QTest::newRow("a dialog of the window") << "dialog" << false << 0 << "";
    }
    void offers()
    {
        QFETCH(QString, where);
        QFETCH(bool, swallow);
        QFETCH(int, offers);
        QFETCH(QString, typed);

        QWidget window;
        auto *edit = new QLineEdit(&window);
        auto *button = new QPushButton(QStringLiteral("OK"), &window);
        auto *pickList = new QComboBox(&window);
        pickList->addItems({QStringLiteral("a"), QStringLiteral("b")});
        auto *dialog = new QDialog(&window);
        auto *dialogEdit = new QLineEdit(dialog);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window, SafetyNetMs));

        int offered = 0;
        // The handler gets the key by reference: setting it to 0 is how a key is swallowed.
        new TKeyPreview(&window, [&](int &Key, Qt::KeyboardModifiers) {
            ++offered;
            if (swallow)
                Key = 0;
        });

        // The edit with A is the default; the other rows swap in their receiver and mostly F3.
        QWidget *receiver = edit;
        Qt::Key key = Qt::Key_A;
        if (where == QLatin1String("button")) {
            receiver = button;
            key = Qt::Key_F3;
        } else if (where == QLatin1String("pick list")) {
            pickList->showPopup();
            // The key must go to the popup's view only once that view is visible.
            QTRY_VERIFY_WITH_TIMEOUT(pickList->view()->isVisible(), SafetyNetMs);
            receiver = pickList->view();
            key = Qt::Key_F3;
        } else if (where == QLatin1String("dialog")) {
            dialog->show();
            receiver = dialogEdit;
        }
        QTest::keyClick(receiver, key);
        QCOMPARE(offered, offers);
        // Only the passed-on edit row leaves "a"; every other row leaves the edit empty.
        QCOMPARE(edit->text(), typed);
    }
};

QTEST_MAIN(TstKeyPreview)
#include "tst_keypreview.moc"
