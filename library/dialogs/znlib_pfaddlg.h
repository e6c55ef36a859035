#pragma once
// The folder chooser: a modal dialog with the folder tree on the left, the
// selected folder's contents on the right and a path field the user may edit.

#include <QDialog>
#include <QPointer>
#include <QString>

class QFileSystemModel;
class QFrame;
class QLineEdit;
class QPushButton;
class QSplitter;
class QTimer;
class QTreeView;

class TPathdialog : public QDialog {
    Q_OBJECT
public:
    explicit TPathdialog(QWidget *parent = nullptr);

    // Opens the tree on an existing folder and returns true; for anything else
    // (an empty name, a missing folder, a file) the tree stays where it was
    // and the result is false.
    bool SetStartInFolder(const QString &folder);
    // The full path of the folder selected in the tree, empty when none is.
    QString SelectedFolder() const;
    // The folder whose contents the file list shows, empty before the list is linked.
    QString ListedFolder() const;

    QTreeView *FolderTreeView;
    QSplitter *Splitter1;
    QTreeView *FileListView;
    QFrame *Panel1;
    QLineEdit *EditPath;
    QPushButton *BitBtn1;
    QPushButton *BitBtn2;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The steps of the constructor.
    void MakeModels();
    void BuildFolderTree();
    void FollowStartFolder();
    void BuildFileList();
    void BuildPathPanel();

    void FormShow();
    void KeepStartFolderInView();
    void ScrollToStartFolder();
    void FolderTreeViewFolderSelected(const QString &path);
    void TreeSelectionChanged();
    void ShowInList(const QString &path);

    QFileSystemModel *folderModel;
    QFileSystemModel *fileModel;
    bool listLinked = false;
    QString selectedPath;
    // The folder the tree opened on, kept in view while the model reads the
    // folders above it, until the user moves in the tree.
    QString startInPath;
    QTimer *scrollTimer;
};

// The dialog while SelectFolder runs; empty before and after.
extern QPointer<TPathdialog> Pathdialog;

// Shows the dialog on Folder (else on StartFolder; neither needs to exist)
// with Folder in the path field, and returns the path field's text on OK,
// the empty text otherwise. The text is returned as it stands: the folder is
// neither checked nor created. An empty Caption keeps "Pathdialog".
QString SelectFolder(const QString &caption, const QString &folder, const QString &startFolder);
