// The translation engine with its manager and translators: language lists,
// selection, the language folder, reading and recording texts, and the
// re-translation of a real window on every change of language.

#include "qvpolyglotun.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// A window as the program builds them: named controls, a translator that
// names the manager, and Loaded once everything stands.
class TFoLangTest : public QMainWindow {
    Q_OBJECT
public:
    QPushButton *okBtn;
    QLabel *label;
    QLabel *panel;
    TqvPolyglotTranslator *translator;

    // The object names match keys in the test files, such as OKBtn.Caption and
    // StatusBar1.Panels.Items(0).Text; the tests expect the latter to reach panel, the only widget
    // added to the status bar. Loaded comes last so that the current language is applied to the
    // finished window.
    explicit TFoLangTest(TqvPolyglotManager *manager)
    {
        setWindowTitle("Form");
        auto *central = new QWidget(this);
        setCentralWidget(central);
        okBtn = new QPushButton("OK", central);
        okBtn->setObjectName("OKBtn");
        label = new QLabel("Label", central);
        label->setObjectName("Label1");
        auto *bar = new QStatusBar(this);
        bar->setObjectName("StatusBar1");
        setStatusBar(bar);
        panel = new QLabel("panel");
        bar->addWidget(panel);
        translator = new TqvPolyglotTranslator(this);
        // This name lets file keys such as qvPolyglotTranslator.Manager.CurrentLang reach the
        // manager through the translator.
        translator->setObjectName("qvPolyglotTranslator");
        translator->SetManager(manager);
        translator->Loaded();
    }
};

// A window that holds the manager itself, as the language chooser does.
class TFoHolder : public QWidget {
    Q_OBJECT
public:
    TqvPolyglotManager *manager;
    QPushButton *okBtn;
    TFoHolder()
    {
        // The name LangManager lets the file key LangManager.CurrentLang reach this manager.
        manager = new TqvPolyglotManager(this);
        manager->setObjectName("LangManager");
        okBtn = new QPushButton("OK", this);
        okBtn->setObjectName("OKBtn");
        auto *translator = new TqvPolyglotTranslator(this);
        translator->SetManager(manager);
        translator->Loaded();
    }
};

// An embedded part of a window and a non-visual holder.
class TFrPart : public QWidget {
    Q_OBJECT
};
// The Caption property is what the key Caption in section [TDmPart] sets, since this object has no
// widget to carry a text.
class TDmPart : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString Caption MEMBER caption)
public:
    QString caption = "dm";
};

class TstQvPolyglot : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> dir;
    QString oldCurrent;

    QString path(const QString &relative) const { return dir->filePath(relative); }
    void writeFile(const QString &relative, const QByteArray &bytes)
    {
        QDir().mkpath(QFileInfo(path(relative)).path());
        QFile f(path(relative));
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    QByteArray readFile(const QString &relative) const
    {
        QFile f(path(relative));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // The German and the English file of the test window.
    void writeTwoLanguages()
    {
        writeFile("Resource/1031.lng",
                  "[Global]\r\nHallo='Hallo'\r\n"
                  "[TFoLangTest]\r\nCaption='Messung'\r\nOKBtn.Caption='\xDC" "bernehmen'\r\n"
                  "Label1.Caption='Nur deutsch'\r\n");
        writeFile("Resource/1033.lng",
                  "[Global]\r\nHallo='Hello'\r\n"
                  "[TFoLangTest]\r\nCaption='Measurement'\r\nOKBtn.Caption='Apply'\r\n"
                  "StatusBar1.Panels.Items(0).Text='Ready'\r\n");
    }
    TqvCorePolyglot &core() { return *TqvCorePolyglot::GetCorePolyglot(); }

private slots:
    // Any engine left from an earlier test is ended first. The working folder becomes the
    // temporary one because the language folder starts as ./Resource/, relative to it.
    void init()
    {
        FinalizePolyglotUnit();
        dir = std::make_unique<QTemporaryDir>();
        oldCurrent = QDir::currentPath();
        QDir::setCurrent(dir->path());
    }
    void cleanup()
    {
        // Ending the engine writes back anything a test changed, as engineEndWritesBack checks.
        FinalizePolyglotUnit();
        QDir::setCurrent(oldCurrent);
    }

    void startLanguage_data()
    {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QString>("current");
        QTest::addColumn<QStringList>("languages");
        // Languages are listed by file base name in sorted order. 1031 is chosen when present,
        // otherwise the first listed language, and none when the folder is empty.
        QTest::newRow("German present") << QStringList{"1033.lng", "1031.lng", "native.lng"} << "1031"
                                        << QStringList{"1031", "1033", "native"};
        QTest::newRow("no German") << QStringList{"native.lng", "1036.lng", "1033.lng"} << "1033"
                                   << QStringList{"1033", "1036", "native"};
        // A folder whose name ends in .lng is listed and even chosen, while other.txt is not
        // listed.
        QTest::newRow("folder named like a file") << QStringList{"1031.lng/", "other.txt"} << "1031"
                                                  << QStringList{"1031"};
        QTest::newRow("empty folder") << QStringList{} << "" << QStringList{};
    }
    void startLanguage()
    {
        QFETCH(QStringList, files);
        QFETCH(QString, current);
        QFETCH(QStringList, languages);
        QDir().mkpath(path("Resource"));
        for (const QString &f : files) {
            if (f.endsWith('/'))
                QDir().mkpath(path("Resource/" + f));
            else
                writeFile("Resource/" + f, "[Global]\r\nx='" + f.toLatin1() + "'\r\n");
        }
        InitializePolyglotUnit();
        QCOMPARE(core().LangsDir(), "./Resource/");
        QCOMPARE(core().CurrentLang(), current);
        QStringList listed;
        for (int i = 0; i < core().LanguageCount(); ++i)
            listed << core().LanguageName(i);
        QCOMPARE(listed, languages);
        // An index equal to LanguageCount is past the end and throws std::out_of_range.
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, core().LanguageName(core().LanguageCount()));
        // A folder is listed but has no file to read.
        const QString expected = current.isEmpty() || files.first().endsWith('/') ? "-" : current + ".lng";
        // Each file sets x to its own file name, so the value read shows which file is open; "-"
        // is the default for no language or a folder.
        QCOMPARE(core().ReadString("Global", "x", "-"), expected);
    }

    void singleInstance()
    {
        InitializePolyglotUnit();
        TqvCorePolyglot *first = TqvCorePolyglot::GetCorePolyglot();
        QVERIFY(first);
        // GetCorePolyglot returns the engine made by InitializePolyglotUnit; constructing another
        // throws EqvPolyglotError and does not replace it.
        try {
            TqvCorePolyglot second;
            QFAIL("a second engine was made");
        } catch (const EqvPolyglotError &e) {
            QCOMPARE(QString(e.what()), "Core Multi Lang is single instance class. Please use "
                                        "GetCorePolyglot class function to obtain an instance.");
        }
        QCOMPARE(TqvCorePolyglot::GetCorePolyglot(), first);
        FinalizePolyglotUnit();
        // After FinalizePolyglotUnit the engine pointer is null again.
        QCOMPARE(TqvCorePolyglot::GetCorePolyglot(), nullptr);
    }

    void readAndRecordTexts()
    {
        writeFile("Resource/1031.lng", "; comment\r\n[Global]\r\nA='Zeile 1'#13#10'Zeile 2'\r\n");
        writeFile("Resource/1033.lng", "[Global]\r\n");
        InitializePolyglotUnit();
        // ReadString decodes the stored value, and a default it falls back to is decoded as well,
        // so 'Vorgabe' comes back without apostrophes.
        QCOMPARE(core().ReadString("Global", "A", ""), "Zeile 1\r\nZeile 2");
        QCOMPARE(core().ReadString("Global", "missing", "'Vorgabe'"), "Vorgabe");
        // WriteString returns the value it was given.
        QCOMPARE(core().WriteString("Global", "B", "It's #1"), "It's #1");
        QCOMPARE(core().ReadString("Global", "B", ""), ""); // stored unencoded: an open run
        core().SetCurrentLang("1033");                     // the German file is written back
        // The write-back drops the comment line, keeps A as it was read and adds B without
        // encoding.
        QCOMPARE(readFile("Resource/1031.lng"),
                 QByteArray("[Global]\r\nA='Zeile 1'#13#10'Zeile 2'\r\nB=It's #1\r\n\r\n"));
        // With no language, ReadString returns the default undecoded and WriteString still returns
        // its value. The English file never had a change, so it keeps its bytes and is not given
        // the empty line that a rewrite adds.
        core().SetCurrentLang("");
        QCOMPARE(core().CurrentLang(), "");
        QCOMPARE(core().ReadString("Global", "A", "'raw'"), "'raw'");
        QCOMPARE(core().WriteString("Global", "C", "x"), "x");
        FinalizePolyglotUnit();
        QCOMPARE(readFile("Resource/1033.lng"), QByteArray("[Global]\r\n"));
    }

    void engineEndWritesBack()
    {
        writeFile("Resource/1031.lng", "[Global]\r\n");
        InitializePolyglotUnit();
        // The new key stays in memory until FinalizePolyglotUnit ends the engine and writes the
        // file.
        core().WriteString("Global", "Neu", "Neu");
        FinalizePolyglotUnit();
        QCOMPARE(readFile("Resource/1031.lng"), QByteArray("[Global]\r\nNeu=Neu\r\n\r\n"));
    }

    void windowFollowsLanguage()
    {
        writeTwoLanguages();
        InitializePolyglotUnit();
        TqvPolyglotManager manager;
        TFoLangTest form(&manager);
        // Loaded in the constructor translated the window into 1031, the language chosen at start;
        // panel has no German entry and keeps its text.
        QCOMPARE(form.windowTitle(), "Messung");
        QCOMPARE(form.okBtn->text(), "Übernehmen");
        QCOMPARE(form.label->text(), "Nur deutsch");
        QCOMPARE(form.panel->text(), "panel");

        // Counts the translation passes this window goes through.
        QSignalSpy translated(form.translator, &TqvPolyglotTranslator::AfterTranslate);
        manager.SetCurrentLang("1033");
        QCOMPARE(translated.count(), 1);
        QCOMPARE(form.windowTitle(), "Measurement");
        QCOMPARE(form.okBtn->text(), "Apply");
        QCOMPARE(form.label->text(), "Nur deutsch"); // not in the English file: kept
        QCOMPARE(form.panel->text(), "Ready");

        TFoLangTest later(&manager); // built after the change: English at once
        QCOMPARE(later.okBtn->text(), "Apply");

        manager.SetCurrentLang("1031");
        QCOMPARE(form.okBtn->text(), "Übernehmen");
        QCOMPARE(form.panel->text(), "Ready"); // the German file does not mention it

        manager.SetCurrentLang("1031"); // the current language again
        manager.SetCurrentLang("9999"); // not listed
        // Neither call makes a pass: selecting the current language or one that is not listed
        // changes nothing, so the count stays at 2.
        QCOMPARE(translated.count(), 2);
        QCOMPARE(core().CurrentLang(), "1031");

        manager.SetCurrentLang(""); // closes the file; the pass changes nothing
        // Selecting no language still runs a pass, and the German texts remain.
        QCOMPARE(translated.count(), 3);
        QCOMPARE(form.okBtn->text(), "Übernehmen");
    }

    void nameInOtherLetters()
    {
        writeFile("Resource/native.lng", "[Global]\r\nx='native file'\r\n");
        InitializePolyglotUnit();
        QCOMPARE(core().CurrentLang(), "native");
        // The engine keeps the spelling it was given, and native.lng is still the file that is
        // read.
        core().SetCurrentLang("NATIVE");
        QCOMPARE(core().CurrentLang(), "NATIVE");
        QCOMPARE(core().ReadString("Global", "x", "-"), "native file");
    }

    void fileGoneWhileListed()
    {
        writeTwoLanguages();
        InitializePolyglotUnit();
        // The file is removed after the list was built, so 1033 is still listed and can be
        // selected; reads then return defaults, and a write does not create the file.
        QVERIFY(QFile::remove(path("Resource/1033.lng")));
        core().SetCurrentLang("1033");
        QCOMPARE(core().CurrentLang(), "1033");
        QCOMPARE(core().ReadString("Global", "Hallo", "-"), "-");
        core().WriteString("Global", "x", "y");
        QVERIFY(!QFile::exists(path("Resource/1033.lng")));
    }

    void languageFolder()
    {
        writeTwoLanguages();
        writeFile("Other/1031.lng", "[TFoLangTest]\r\nOKBtn.Caption='Anderer Ordner'\r\n");
        writeFile("Third/1036.lng", "[TFoLangTest]\r\nOKBtn.Caption='Appliquer'\r\n");
        QDir().mkpath(path("Empty"));
        InitializePolyglotUnit();
        TqvPolyglotManager manager;
        TFoLangTest form(&manager);
        QSignalSpy translated(&manager, &TqvPolyglotManager::AfterAllTranslate);

        manager.SetLangsDir(".\\Resource"); // the same folder, written the Windows way
        QCOMPARE(core().LangsDir(), "./Resource/");
        // After normalising, this is the same folder, so no pass runs.
        QCOMPARE(translated.count(), 0);

        // Changing the folder writes back the open file first. It keeps 1031 because the new
        // folder has that file, translates the window from there, and adds a trailing slash to the
        // stored path.
        core().WriteString("Global", "Neu", "Neu");
        manager.SetLangsDir(path("Other"));
        QCOMPARE(core().LangsDir(), path("Other") + "/");
        QCOMPARE(core().CurrentLang(), "1031");
        QCOMPARE(form.okBtn->text(), "Anderer Ordner");
        QVERIFY(readFile("Resource/1031.lng").contains("Neu=Neu\r\n")); // written back first

        manager.SetLangsDir(path("Third")); // no German there: the first language
        QCOMPARE(core().CurrentLang(), "1036");
        QCOMPARE(form.okBtn->text(), "Appliquer");

        manager.SetLangsDir(path("Empty")); // nothing to select; the open file stays
        QCOMPARE(core().CurrentLang(), "");
        QCOMPARE(core().LanguageCount(), 0);
        // The file from Third stays open for reads even though no language is current.
        QCOMPARE(core().ReadString("TFoLangTest", "OKBtn.Caption", "-"), "Appliquer");
    }

    void managerEvents()
    {
        writeTwoLanguages();
        InitializePolyglotUnit();
        TqvPolyglotManager manager;
        bool cancel = true;
        QStringList seen;
        // The Changing signals pass the old value, the new value and a bool that a handler sets to
        // stop the change; while cancel is true, both attempts below are dropped.
        connect(&manager, &TqvPolyglotManager::CurrentLangChanging,
                [&](const QString &from, const QString &to, bool &c) { seen << from + ">" + to; c = cancel; });
        connect(&manager, &TqvPolyglotManager::LangsDirChanging,
                [&](const QString &from, const QString &to, bool &c) { seen << from + ">" + to; c = cancel; });
        manager.SetCurrentLang("1033");
        manager.SetLangsDir("elsewhere");
        QCOMPARE(manager.CurrentLang(), "1031");
        QCOMPARE(manager.LangsDir(), "./Resource/");
        cancel = false;
        manager.SetCurrentLang("1031"); // fires although nothing changes
        manager.SetCurrentLang("1033");
        QCOMPARE(manager.CurrentLang(), "1033");
        // Each attempt is recorded as old>new: the two cancelled ones, the selection of the same
        // language and the accepted change.
        QCOMPARE(seen, QStringList({"1031>1033", "./Resource/>elsewhere", "1031>1031", "1031>1033"}));

        QStringList order;
        TFoLangTest form(&manager);
        connect(&manager, &TqvPolyglotManager::BeforeAllTranslate, [&] { order << "before all"; });
        connect(form.translator, &TqvPolyglotTranslator::BeforeTranslate, [&] { order << "before"; });
        connect(form.translator, &TqvPolyglotTranslator::AfterTranslate, [&] { order << "after"; });
        connect(&manager, &TqvPolyglotManager::AfterAllTranslate, [&] { order << "after all"; });
        // TranslateAll wraps each translator's Before and After signals in the manager's
        // BeforeAllTranslate and AfterAllTranslate.
        manager.TranslateAll();
        QCOMPARE(order, QStringList({"before all", "before", "after", "after all"}));
    }

    void translatorMembership()
    {
        InitializePolyglotUnit();
        // first is made on the heap so it can be deleted while a still names it.
        auto *first = new TqvPolyglotManager;
        TqvPolyglotManager second;
        QWidget owner;
        auto *a = new TqvPolyglotTranslator(&owner);
        auto *b = new TqvPolyglotTranslator(&owner);
        QVERIFY(first->Translators().isEmpty()); // joins only once Manager is set
        a->SetManager(first);
        b->SetManager(first);
        // Setting the same manager twice does not add b a second time, and moving b to another
        // manager takes it off the first list.
        b->SetManager(first);
        QCOMPARE(first->Translators(), QList<TqvPolyglotTranslator *>({a, b}));
        b->SetManager(&second);
        QCOMPARE(first->Translators(), QList<TqvPolyglotTranslator *>({a}));
        QCOMPARE(second.Translators(), QList<TqvPolyglotTranslator *>({b}));
        // Deleting a manager clears Manager on its translators, and deleting a translator takes it
        // off its manager's list.
        delete first;
        QCOMPARE(a->Manager(), nullptr);
        delete b;
        QVERIFY(second.Translators().isEmpty());
    }

    void ownerKinds()
    {
        // Sections are chosen by the owner's class name: TFrPart for the embedded frame and
        // TDmPart for the non-visual object, whose Caption is set through its property.
        writeFile("Resource/1031.lng",
                  "[TFrPart]\r\nOKBtn.Caption='Rahmen'\r\n[TDmPart]\r\nCaption='Modul'\r\n");
        InitializePolyglotUnit();
        TqvPolyglotManager manager;
        QWidget window;
        auto *frame = new TFrPart;
        frame->setParent(&window);
        auto *button = new QPushButton("x", frame);
        button->setObjectName("OKBtn");
        TDmPart module;
        for (QObject *owner : {static_cast<QObject *>(frame), static_cast<QObject *>(&module)}) {
            auto *t = new TqvPolyglotTranslator(owner);
            t->SetManager(&manager);
            t->Loaded();
        }
        QCOMPARE(button->text(), "Rahmen");
        QCOMPARE(module.caption, "Modul");
        TqvPolyglotTranslator alone; // no owner: events only
        QSignalSpy after(&alone, &TqvPolyglotTranslator::AfterTranslate);
        alone.SetManager(&manager);
        // With no owner, Translate only emits its signals, and AfterTranslate fires once.
        alone.Translate();
        QCOMPARE(after.count(), 1);
    }

    void withoutEngine()
    {
        // No engine exists here, since init ended it and this test starts none.
        TqvPolyglotManager manager;
        // Runs the call and returns the text of the EqvPolyglotError it throws, or an empty string
        // when it throws none.
        auto message = [](auto &&call) {
            try {
                call();
            } catch (const EqvPolyglotError &e) {
                return QString(e.what());
            }
            return QString();
        };
        // Read calls and set calls report the missing engine with different texts, while
        // SetTranslateResourceStrings and TranslateForm go through without an engine.
        QCOMPARE(message([&] { manager.CurrentLang(); }), "Core polyglot is not assigned.");
        QCOMPARE(message([&] { manager.ReadString("Global", "x", ""); }), "Core polyglot is not assigned.");
        QCOMPARE(message([&] { manager.SetCurrentLang("1031"); }), "Core multi lang is not assigned");
        QCOMPARE(message([&] { manager.SetLangsDir("x"); }), "Core multi lang is not assigned");
        QCOMPARE(message([&] { manager.SetTranslateResourceStrings(false); }), QString());
        QWidget owner;
        QCOMPARE(message([&] { manager.TranslateForm(&owner); }), QString());
    }

    void languageChangeInsideTranslation()
    {
        // A window's section that switches the language through the manager it holds.
        writeFile("Resource/1031.lng",
                  "[TFoHolder]\r\nLangManager.CurrentLang=1033\r\nOKBtn.Caption=Deutsch\r\n");
        writeFile("Resource/1033.lng", "[TFoHolder]\r\nOKBtn.Caption=English\r\n");
        InitializePolyglotUnit();
        // No language is current, so the holder is built untranslated.
        core().SetCurrentLang("");
        TFoHolder holder;
        // Selecting 1031 applies its [TFoHolder] section, whose LangManager.CurrentLang key
        // switches to 1033 during the pass; 1033 ends up current and the button shows the English
        // text.
        holder.manager->SetCurrentLang("1031");
        QCOMPARE(core().CurrentLang(), "1033");
        QCOMPARE(holder.okBtn->text(), "English");
    }

    // Files that switch the language back and forth through the window's own
    // translator, as a hostile pair of files could: every change ends, each
    // language is applied at most once, and the window shows the language
    // that stays current.
    void languagesNamingEachOther_data()
    {
        QTest::addColumn<QByteArray>("german");
        QTest::addColumn<QByteArray>("english");
        QTest::addColumn<bool>("germanFirst"); // German current before the window is loaded
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("caption");
        // toEnglish sets the caption before it asks for 1033, toGerman asks for 1031 before it
        // sets its caption, and toSelf asks for the language it belongs to.
        const QByteArray toEnglish = "[TFoLangTest]\r\nCaption=Messung\r\n"
                                     "qvPolyglotTranslator.Manager.CurrentLang=1033\r\n";
        const QByteArray toGerman = "[TFoLangTest]\r\nqvPolyglotTranslator.Manager.CurrentLang=1031\r\n"
                                    "Caption=Measurement\r\n";
        const QByteArray toSelf = "[TFoLangTest]\r\nqvPolyglotTranslator.Manager.CurrentLang=1033\r\n"
                                  "Caption=Measurement\r\n";
        // Loaded under German: the window's section asks for English, whose
        // section asks back for German, which is applied once more.
        QTest::newRow("loaded under German") << toEnglish << toGerman << true << "1031" << "Messung";
        // German chosen with the window open: English follows, and its call back is ignored.
        QTest::newRow("German chosen") << toEnglish << toGerman << false << "1033" << "Measurement";
        // With an English file that names only itself, English stays current whichever way German
        // comes first.
        QTest::newRow("one way, loaded") << toEnglish << toSelf << true << "1033" << "Measurement";
        QTest::newRow("one way, chosen") << toEnglish << toSelf << false << "1033" << "Measurement";
    }
    void languagesNamingEachOther()
    {
        QFETCH(QByteArray, german);
        QFETCH(QByteArray, english);
        QFETCH(bool, germanFirst);
        writeFile("Resource/1031.lng", german);
        writeFile("Resource/1033.lng", english);
        InitializePolyglotUnit();
        // In the chosen rows no language is current while the window loads, and 1031 is selected
        // only after that.
        if (!germanFirst)
            core().SetCurrentLang("");
        TqvPolyglotManager manager;
        // Counts whole passes of the manager; every row allows at most two, however the files name
        // each other.
        QSignalSpy passes(&manager, &TqvPolyglotManager::AfterAllTranslate);
        TFoLangTest window(&manager);
        if (!germanFirst)
            manager.SetCurrentLang("1031");
        // QTEST takes the expected value from the row's column of that name.
        QTEST(core().CurrentLang(), "language");
        QTEST(window.windowTitle(), "caption");
        QVERIFY(passes.count() <= 2);
        // Choosing again from there still works and still ends.
        manager.SetCurrentLang("");
        manager.SetCurrentLang("1033");
        QVERIFY(!core().CurrentLang().isEmpty());
    }
};

QTEST_MAIN(TstQvPolyglot)
#include "tst_qvpolyglot.moc"
