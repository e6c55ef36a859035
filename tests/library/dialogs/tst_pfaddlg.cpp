// The folder chooser on real widgets: where the tree opens for the folder and
// the start folder given, what the path field shows and returns for each way
// of ending the dialog, and how a selection in the tree fills the path field
// and the file list.

#include "testsupport.h"

#include "znlib_pfaddlg.h"

#include <QFileSystemModel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeView>
#include <QtTest>

#include <functional>

namespace {

// Runs action on the folder chooser from inside its modal loop.
void WhenOpen(std::function<void(TPathdialog *)> action)
{
    WhenModal<TPathdialog>([](TPathdialog *dialog) { return Pathdialog == dialog; }, action);
}

// The names the file list shows, once the model has read the folder.
QStringList ListedNames(TPathdialog *dialog)
{
    QStringList names;
    QAbstractItemModel *model = dialog->FileListView->model();
    const QModelIndex root = dialog->FileListView->rootIndex();
    for (int row = 0; row < model->rowCount(root); ++row)
        names << model->index(row, 0, root).data().toString();
    return names;
}

enum class Answer { ClickOk, EnterInPath, ClickCancel, EscKey };

} // namespace

class TstPfadDlg : public QObject {
    Q_OBJECT

    QTemporaryDir dir;

    QString Sub(const QString &name) const { return dir.path() + u'/' + name; }

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("alpha/inner")));
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("beta")));
        QVERIFY(WriteBytes(Sub(QStringLiteral("alpha/a.txt")), "a"));
        QVERIFY(WriteBytes(Sub(QStringLiteral("beta/b1.txt")), "b"));
        QVERIFY(WriteBytes(Sub(QStringLiteral("beta/.hidden")), "h"));
    }

    // Folder, then StartFolder, opens the tree; an unusable one is passed
    // over without a message, and the path field always shows Folder as given.
    void startFolders_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("startFolder");
        QTest::addColumn<QString>("treeOn"); // relative to the temporary folder, "-" for no selection
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("shownCaption");

        QTest::newRow("folder exists") << "alpha" << "beta" << "alpha" << "" << "Pathdialog";
        QTest::newRow("only start folder exists") << "missing" << "beta" << "beta" << "Pfad für Datenablage"
                                                  << "Pfad für Datenablage";
        QTest::newRow("neither exists") << "missing" << "gone" << "-" << "" << "Pathdialog";
        QTest::newRow("folder is a file") << "alpha/a.txt" << "beta" << "beta" << "" << "Pathdialog";
        QTest::newRow("empty folder") << "" << "alpha/inner" << "alpha/inner" << "" << "Pathdialog";
        QTest::newRow("backslashes") << "alpha\\inner" << "" << "alpha/inner" << "" << "Pathdialog";
    }
    void startFolders()
    {
        QFETCH(QString, folder);
        QFETCH(QString, startFolder);
        QFETCH(QString, treeOn);
        QFETCH(QString, caption);
        QFETCH(QString, shownCaption);
        const QString folderArg = folder.isEmpty() ? QString() : Sub(folder);
        const QString startArg = startFolder.isEmpty() ? QString() : Sub(startFolder);
        const QString expectedTree = treeOn == u'-' ? QString() : Sub(treeOn);

        QVERIFY(Pathdialog.isNull());
        QString shownPath, selected, listed, title;
        WhenOpen([&](TPathdialog *dialog) {
            shownPath = dialog->EditPath->text();
            selected = dialog->SelectedFolder();
            listed = dialog->ListedFolder();
            title = dialog->windowTitle();
            QTest::mouseClick(dialog->BitBtn1, Qt::LeftButton);
        });
        const QString result = SelectFolder(caption, folderArg, startArg);

        QCOMPARE(shownPath, folderArg);
        QCOMPARE(result, folderArg);
        QCOMPARE(selected, expectedTree);
        if (!expectedTree.isEmpty())
            QCOMPARE(listed, expectedTree);
        QCOMPARE(title, shownCaption);
        QVERIFY(Pathdialog.isNull());
    }

    // OK and Enter return the path field as typed, also a folder that does
    // not exist; Cancel and Esc return the empty text.
    void answers_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("returned");
        QTest::newRow("OK button") << int(Answer::ClickOk) << true;
        QTest::newRow("Enter in path field") << int(Answer::EnterInPath) << true;
        QTest::newRow("Cancel button") << int(Answer::ClickCancel) << false;
        QTest::newRow("Esc") << int(Answer::EscKey) << false;
    }
    void answers()
    {
        QFETCH(int, answer);
        QFETCH(bool, returned);
        const QString typed = Sub(QStringLiteral("not/yet/there"));
        WhenOpen([&](TPathdialog *dialog) {
            dialog->EditPath->setFocus();
            dialog->EditPath->selectAll();
            QTest::keyClicks(dialog->EditPath, typed);
            switch (Answer(answer)) {
            case Answer::ClickOk:
                QTest::mouseClick(dialog->BitBtn1, Qt::LeftButton);
                break;
            case Answer::EnterInPath:
                QTest::keyClick(dialog->EditPath, Qt::Key_Return);
                break;
            case Answer::ClickCancel:
                QTest::mouseClick(dialog->BitBtn2, Qt::LeftButton);
                break;
            case Answer::EscKey:
                QTest::keyClick(dialog->EditPath, Qt::Key_Escape);
                break;
            }
        });
        QCOMPARE(SelectFolder(QString(), Sub(QStringLiteral("alpha")), QString()), returned ? typed : QString());
        QVERIFY(Pathdialog.isNull());
    }

    // A folder picked in the tree overwrites the path field and fills the
    // file list (hidden files included); a typed path stays until the next pick.
    void treeSelection()
    {
        QString afterClick, afterTyping, afterKey, listedAfterKey;
        QStringList listedAfterClick;
        WhenOpen([&](TPathdialog *dialog) {
            QTreeView *tree = dialog->FolderTreeView;
            auto *model = qobject_cast<QFileSystemModel *>(tree->model());
            const QModelIndex beta = model->index(Sub(QStringLiteral("beta")));
            tree->scrollTo(beta);
            QTRY_VERIFY_WITH_TIMEOUT(tree->visualRect(beta).isValid(), SafetyNetMs);
            QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(beta).center());
            afterClick = dialog->EditPath->text();
            QTRY_COMPARE_WITH_TIMEOUT(ListedNames(dialog).size(), 2, SafetyNetMs);
            listedAfterClick = ListedNames(dialog);

            dialog->EditPath->clear();
            QTest::keyClicks(dialog->EditPath, QStringLiteral("typed"));
            QTest::qWait(100); // the models may still be reading folders: none of that overwrites the field
            afterTyping = dialog->EditPath->text();

            // The folder above beta in the tree is alpha (or its open subfolder).
            tree->setFocus();
            QTest::keyClick(tree, Qt::Key_Up);
            afterKey = dialog->EditPath->text();
            listedAfterKey = dialog->ListedFolder();
            QTest::keyClick(dialog->EditPath, Qt::Key_Escape);
        });
        SelectFolder(QString(), Sub(QStringLiteral("alpha")), QString());

        QCOMPARE(afterClick, Sub(QStringLiteral("beta")));
        listedAfterClick.sort();
        QCOMPARE(listedAfterClick, QStringList({QStringLiteral(".hidden"), QStringLiteral("b1.txt")}));
        QCOMPARE(afterTyping, QStringLiteral("typed"));
        QVERIFY2(afterKey.startsWith(Sub(QStringLiteral("alpha"))), qPrintable(afterKey));
        QCOMPARE(listedAfterKey, afterKey);
    }

    // A folder deep in a big tree opens selected and in view, also once the
    // tree has read all the folders above it, which push it far down.
    void deepFolderInView()
    {
        const int siblings = 150, inner = 60;
        for (int i = 0; i < siblings; ++i)
            QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("big/f%1").arg(i, 3, 10, QLatin1Char('0'))));
        for (int i = 0; i < inner; ++i)
            QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("big/f120/level/d%1").arg(i, 2, 10, QLatin1Char('0'))));
        const QString data = Sub(QStringLiteral("big/f120/level/Data"));
        QVERIFY(QDir().mkpath(data));

        bool settled = false;
        QString selected;
        QRect shown, viewport;
        WhenOpen([&](TPathdialog *dialog) {
            QTreeView *tree = dialog->FolderTreeView;
            auto *model = qobject_cast<QFileSystemModel *>(tree->model());
            const auto inView = [&] {
                const QModelIndex target = model->index(data);
                shown = tree->visualRect(target);
                viewport = tree->viewport()->rect();
                return tree->currentIndex() == target && shown.isValid() && viewport.contains(shown.topLeft()) &&
                       shown.bottom() <= viewport.bottom();
            };
            // Both levels read in full, and the folder in view after that.
            settled = QTest::qWaitFor(
                [&] {
                    return model->rowCount(model->index(Sub(QStringLiteral("big")))) == siblings &&
                           model->rowCount(model->index(Sub(QStringLiteral("big/f120/level")))) == inner + 1 &&
                           inView();
                },
                SafetyNetMs);
            selected = dialog->SelectedFolder();
            QTest::keyClick(dialog->EditPath, Qt::Key_Escape);
        });
        SelectFolder(QString(), data, QString());

        QVERIFY2(settled, qPrintable(QStringLiteral("folder at %1,%2 %3x%4 in a viewport of %5x%6")
                                         .arg(shown.x())
                                         .arg(shown.y())
                                         .arg(shown.width())
                                         .arg(shown.height())
                                         .arg(viewport.width())
                                         .arg(viewport.height())));
        QCOMPARE(selected, data);
    }
};

QTEST_MAIN(TstPfadDlg)
#include "tst_pfaddlg.moc"
