#include "znlib_pfaddlg.h"

#include "znlib_resstr.h"
#include "znlib_textfile.h"

#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSplitter>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

QPointer<TPathdialog> Pathdialog;

namespace {

// Renaming, dragging and dropping as in a file manager; F2 or a second
// click on a selected entry renames it.
void AllowFileOperations(QTreeView *view)
{
    view->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    view->setDragDropMode(QAbstractItemView::DragDrop);
    view->setDragEnabled(true);
    view->setAcceptDrops(true);
    view->setDropIndicatorShown(true);
}

} // namespace

TPathdialog::TPathdialog(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("Pathdialog"));
    setWindowTitle(QStringLiteral("Pathdialog"));
    // A sizeable tool window without border icons.
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    resize(643, 400);
    MakeModels();
    // The widgets in the order of the focus chain: tree, list, path field, buttons.
    Splitter1 = new QSplitter(Qt::Horizontal, this);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    Splitter1->setChildrenCollapsible(false);
    BuildFolderTree();
    FollowStartFolder();
    BuildFileList();
    Splitter1->addWidget(FolderTreeView);
    Splitter1->addWidget(FileListView);
    Splitter1->setStretchFactor(0, 1);
    Splitter1->setStretchFactor(1, 0);
    Splitter1->setSizes({643 - 210, 210});
    BuildPathPanel();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Splitter1, 1);
    layout->addWidget(Panel1);
}

void TPathdialog::MakeModels()
{
    // The tree shows every folder of the file system below its root, hidden
    // ones too, so that any existing start folder can be opened.
    folderModel = new QFileSystemModel(this);
    folderModel->setFilter(QDir::AllDirs | QDir::Drives | QDir::Hidden | QDir::NoDotAndDotDot);
    folderModel->setReadOnly(false);
    folderModel->setRootPath(QDir::rootPath());

    fileModel = new QFileSystemModel(this);
    fileModel->setFilter(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    fileModel->setReadOnly(false);
}

void TPathdialog::BuildFolderTree()
{
    FolderTreeView = new QTreeView(Splitter1);
    FolderTreeView->setObjectName(QStringLiteral("FolderTreeView"));
    FolderTreeView->setModel(folderModel);
    FolderTreeView->setHeaderHidden(true);
    for (int column = 1; column < folderModel->columnCount(); ++column)
        FolderTreeView->hideColumn(column);
    FolderTreeView->setRootIsDecorated(false);
    FolderTreeView->setAutoExpandDelay(2000);
    AllowFileOperations(FolderTreeView);
    FolderTreeView->expand(folderModel->index(QDir::rootPath()));
    // A folder counts as selected when the tree selects it, not when the tree
    // merely gets a current item, as it does when it takes the focus.
    connect(FolderTreeView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { TreeSelectionChanged(); });
}

void TPathdialog::FollowStartFolder()
{
    // The model reads folders in the background, and every folder read above
    // the start folder pushes it down: the tree scrolls to it again each time,
    // until the user scrolls, clicks or picks another folder.
    scrollTimer = new QTimer(this);
    scrollTimer->setSingleShot(true);
    scrollTimer->setInterval(0);
    connect(scrollTimer, &QTimer::timeout, this, [this] { ScrollToStartFolder(); });
    connect(folderModel, &QFileSystemModel::directoryLoaded, this, [this] { KeepStartFolderInView(); });
    connect(folderModel, &QAbstractItemModel::rowsInserted, this, [this] { KeepStartFolderInView(); });
    connect(folderModel, &QAbstractItemModel::layoutChanged, this, [this] { KeepStartFolderInView(); });
    connect(FolderTreeView->verticalScrollBar(), &QAbstractSlider::actionTriggered, this,
            [this] { startInPath.clear(); });
    FolderTreeView->viewport()->installEventFilter(this);
}

void TPathdialog::BuildFileList()
{
    // A report view: one row per entry with name, size, type and date.
    FileListView = new QTreeView(Splitter1);
    FileListView->setObjectName(QStringLiteral("FileListView"));
    FileListView->setRootIsDecorated(false);
    FileListView->setItemsExpandable(false);
    FileListView->setUniformRowHeights(true);
    FileListView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    FileListView->setSelectionBehavior(QAbstractItemView::SelectRows);
    AllowFileOperations(FileListView);
}

void TPathdialog::BuildPathPanel()
{
    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Panel1->setFixedHeight(41);
    EditPath = new QLineEdit(Panel1);
    EditPath->setObjectName(QStringLiteral("EditPath"));
    EditPath->setFrame(false);
    BitBtn1 = new QPushButton(LoadResString(resOKButton), Panel1);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setDefault(true);
    BitBtn2 = new QPushButton(LoadResString(resCancelButton), Panel1);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);

    auto *panelLayout = new QHBoxLayout(Panel1);
    panelLayout->setContentsMargins(8, 6, 8, 6);
    panelLayout->addWidget(EditPath, 1);
    panelLayout->addWidget(BitBtn1);
    panelLayout->addWidget(BitBtn2);
}

bool TPathdialog::SetStartInFolder(const QString &folder)
{
    const QString path = FsPath(folder);
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    if (!info.isDir())
        return false;
    const QModelIndex index = folderModel->index(info.absoluteFilePath());
    if (!index.isValid())
        return false;
    startInPath = info.absoluteFilePath();
    FolderTreeView->setCurrentIndex(index);
    FolderTreeView->scrollTo(index);
    KeepStartFolderInView();
    return true;
}

void TPathdialog::KeepStartFolderInView()
{
    if (!startInPath.isEmpty())
        scrollTimer->start();
}

void TPathdialog::ScrollToStartFolder()
{
    if (startInPath.isEmpty())
        return;
    const QModelIndex index = folderModel->index(startInPath);
    if (index.isValid())
        FolderTreeView->scrollTo(index);
}

bool TPathdialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == FolderTreeView->viewport() &&
        (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::Wheel))
        startInPath.clear();
    return QDialog::eventFilter(watched, event);
}

QString TPathdialog::SelectedFolder() const
{
    const QModelIndexList rows = FolderTreeView->selectionModel()->selectedRows();
    return rows.isEmpty() ? QString() : folderModel->filePath(rows.first());
}

QString TPathdialog::ListedFolder() const
{
    if (!listLinked)
        return QString();
    return fileModel->filePath(FileListView->rootIndex());
}

void TPathdialog::showEvent(QShowEvent *event)
{
    FormShow();
    QDialog::showEvent(event);
}

void TPathdialog::FormShow()
{
    if (!listLinked) {
        FileListView->setModel(fileModel);
        FileListView->setSortingEnabled(true);
        FileListView->sortByColumn(0, Qt::AscendingOrder);
        listLinked = true;
    }
    ShowInList(SelectedFolder());
    // The tree has its size only now.
    KeepStartFolderInView();
}

void TPathdialog::TreeSelectionChanged()
{
    // The model re-sorts while it loads folders; only a different folder
    // counts as a selection, so a typed path is not overwritten meanwhile.
    const QString path = SelectedFolder();
    if (path.isEmpty() || path == selectedPath)
        return;
    if (path != startInPath)
        startInPath.clear();
    selectedPath = path;
    FolderTreeViewFolderSelected(path);
}

void TPathdialog::FolderTreeViewFolderSelected(const QString &path)
{
    EditPath->setText(path);
    ShowInList(path);
}

void TPathdialog::ShowInList(const QString &path)
{
    if (!listLinked)
        return;
    // Without a selected folder the list starts at the tree's root as well.
    if (path.isEmpty()) {
        FileListView->setRootIndex(QModelIndex());
        return;
    }
    FileListView->setRootIndex(fileModel->setRootPath(path));
}

QString SelectFolder(const QString &caption, const QString &folder, const QString &startFolder)
{
    QString result;
    if (!Pathdialog)
        Pathdialog = new TPathdialog();
    TPathdialog *dialog = Pathdialog;
    // A start folder that does not exist leaves the tree where it was.
    dialog->SetStartInFolder(startFolder);
    dialog->SetStartInFolder(folder);
    dialog->EditPath->setText(folder);
    if (!caption.isEmpty())
        dialog->setWindowTitle(caption);
    if (QScreen *screen = dialog->screen())
        dialog->move(screen->availableGeometry().center() - dialog->rect().center());
    if (dialog->exec() == QDialog::Accepted)
        result = dialog->EditPath->text();
    delete dialog;
    return result;
}
