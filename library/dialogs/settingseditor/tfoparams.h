#pragma once
// The settings editor's window: an ini text shown as a tree of sections and
// keys, edited in place, with a tool bar (open, cancel, OK) and a popup menu
// that adds and deletes keys and sections and edits the value catalogue.
// The caller fills IniLines before the modal run and reads it afterwards:
// the tree is built from it when the run starts and written back into it
// when the run ends, whatever ends it.

#include <QDialog>
#include <QStringList>

class QAction;
class QMenu;
class QToolButton;
class QTreeWidgetItem;
class TParamTreeview;

class TFoParams : public QDialog {
    Q_OBJECT
public:
    explicit TFoParams(QWidget *parent = nullptr);

    QWidget *ToolBar;
    QToolButton *openbtn;
    QToolButton *Platzhalter;
    QToolButton *ESCBtn;
    QToolButton *OKBtn;
    TParamTreeview *ParamTreeview1;
    QMenu *PopupMenu1;
    QAction *neueslabel1;
    QAction *NeuerAbschnitt1;
    QAction *KatalogErstellenBearbeiten1;
    QAction *BearbeitenalsText1;
    QAction *Delvar;

    QStringList IniLines;

    void openbtnClick();
    void neueslabel1Click();
    void NeuerAbschnitt1Click();
    void KatalogErstellenBearbeiten1Click();
    void BearbeitenalsText1Click();
    void DelvarClick();

public slots:
    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void FormActivate();
    void FormDeactivate();
    void FormResize();
    void FillParamTree();
    void ReadParamTree();
    void AddVariable(const QString &value);
    void ParamTreeview1ParamEditStart(QTreeWidgetItem *node, QString &href, QString &value);
    void ParamTreeview1ParamEditDone(QTreeWidgetItem *node, QString &href, QString &value);
    QTreeWidgetItem *SelectedNode() const;

    bool m_active = false;
};
