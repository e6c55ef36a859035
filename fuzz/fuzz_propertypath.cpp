// A language file's window sections applied to a real window: every key a
// property path, resolved by name and set from the key's value. Each input
// gets a fresh window, so that a finding does not depend on earlier inputs.
// The input up to its first NUL byte is the German file, the rest the
// English one; the window carries a translator on the engine, so that a key
// can reach the manager and switch the language while a file is applied.

#include "fuzzsupport.h"
#include "qvinifile.h"
#include "qvpolyglotun.h"
#include "qvpropertypath.h"
#include "znlib_str.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

class THelper : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString Name MEMBER name)
public:
    QString name = QStringLiteral("helper");
};

// One control of each kind that the language files address, and a property
// of each kind.
class TFoFuzz : public QMainWindow {
    Q_OBJECT
    Q_PROPERTY(int Count MEMBER count)
    Q_PROPERTY(double Ratio MEMBER ratio)
    Q_PROPERTY(Mode Kind MEMBER kind)
    Q_PROPERTY(bool Flag MEMBER flag)
    Q_PROPERTY(qint64 Big MEMBER big)
    Q_PROPERTY(QObject *Helper MEMBER helper)
    Q_PROPERTY(QObject *Nothing MEMBER nothing)

public:
    enum Mode { ModeA, ModeB };
    Q_ENUM(Mode)

    int count = 7;
    double ratio = 1.0;
    Mode kind = ModeA;
    bool flag = false;
    qint64 big = 3;
    THelper helperObject;
    QObject *helper = &helperObject;
    QObject *nothing = nullptr;

    TFoFuzz()
    {
        auto *central = new QWidget(this);
        setCentralWidget(central);
        auto *group = Named(new QGroupBox(QStringLiteral("Gruppe"), central), "GroupBox1");
        auto *layout = new QVBoxLayout(group);
        layout->addWidget(Named(new QPushButton(QStringLiteral("OK"), group), "OKBtn"));
        Named(new QLabel(QStringLiteral("Label"), central), "Label1");
        Named(new QCheckBox(QStringLiteral("Check"), central), "CheckBox1");
        auto *combo = Named(new QComboBox(central), "ComboBox1");
        combo->addItems({QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")});
        Named(new QListWidget(central), "ListBox1")->addItems({QStringLiteral("a"), QStringLiteral("b")});
        Named(new QPlainTextEdit(QStringLiteral("old"), central), "Memo1");
        Named(new QLineEdit(QStringLiteral("edit"), central), "Edit1");
        Named(new QTableWidget(3, 2, central), "Grid1");
        Named(new QTreeWidget(central), "Tree1")->setHeaderLabels({QStringLiteral("c0"), QStringLiteral("c1")});
        Named(new QAction(QStringLiteral("Aktion"), this), "Action1");
        Named(new QMenu(QStringLiteral("Datei"), this), "Menu1");
        auto *bar = Named(new QStatusBar(this), "StatusBar1");
        setStatusBar(bar);
        bar->addWidget(new QLabel(QStringLiteral("panel 0")));
        bar->addWidget(new QLabel(QStringLiteral("panel 1")));
        setProperty("Extra", QStringLiteral("dynamic"));
        qvPolyglotTranslator = Named(new TqvPolyglotTranslator(this), "qvPolyglotTranslator");
    }

    TqvPolyglotTranslator *qvPolyglotTranslator;

    template <typename T>
    static T *Named(T *object, const char *name)
    {
        object->setObjectName(QLatin1String(name));
        return object;
    }
};

// The engine's manager for the whole run, as the language chooser holds it.
TqvPolyglotManager &Manager()
{
    static TqvPolyglotManager *manager = [] {
        InitializePolyglotUnit();
        return new TqvPolyglotManager;
    }();
    return *manager;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    ResetStringSettings();
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    const qsizetype nul = input.indexOf('\0');
    const QString fileName = FuzzFolder() + QStringLiteral("/1031.lng");
    WriteBytes(fileName, nul < 0 ? input : input.left(nul));
    WriteBytes(FuzzFolder() + QStringLiteral("/1033.lng"), nul < 0 ? QByteArray() : input.mid(nul + 1));

    // Back to the German file as written now, whatever the last input chose.
    TqvPolyglotManager &manager = Manager();
    manager.SetTranslateResourceStrings(true);
    manager.SetLangsDir(FuzzFolder());
    manager.SetCurrentLang(QString());
    manager.SetCurrentLang(QStringLiteral("1031"));

    TFoFuzz window;
    window.qvPolyglotTranslator->SetManager(&manager);
    window.qvPolyglotTranslator->Loaded();
    const TqvINIFile file(fileName);
    // Every section is applied, not only the one named after the class, so
    // that the fuzzer need not find the class name first.
    for (const QString &section : file.ReadSections())
        for (const QString &key : file.ReadSection(section))
            ApplyPath(file, section, key, &window, key);
    return 0;
}

#include "fuzz_propertypath.moc"
