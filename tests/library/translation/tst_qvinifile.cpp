// Language files: value decoding, the small string and control routines,
// the reading and writing rules and the write-back at destruction.

#include "lockedfolder.h"
#include "qvctrlutils.h"
#include "qvinifile.h"
#include "qvstrutils.h"
#include "testsupport.h"

#include <QDialog>
#include <QFile>
#include <QGroupBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// An empty dialog subclass that gives controlsAndClasses a class chain of TFoSampleChild,
// TFoSample, QDialog and the Qt bases above it.
class TFoSample : public QDialog {
    Q_OBJECT
};

class TFoSampleChild : public TFoSample {
    Q_OBJECT
};

// Each test works in a fresh temporary folder, and the helpers write and read raw bytes there so
// the tests compare exactly what the file class puts on disk.
class TstQvIniFile : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> dir;
    QString path(const QString &name) const { return dir->filePath(name); }
    void write(const QString &name, const QByteArray &bytes)
    {
        QFile f(path(name));
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    QByteArray read(const QString &name) const
    {
        QFile f(path(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private slots:
    // QtTest calls init before every test function and every data row, so no file from one row is
    // seen by the next.
    void init() { dir = std::make_unique<QTemporaryDir>(); }

    void decodeQuotedLiteral_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("decoded");
        QTest::newRow("quoted run") << "'Hallo Welt'" << "Hallo Welt";
        QTest::newRow("doubled apostrophe") << "'It''s'" << "It's";
        QTest::newRow("runs and codes") << "'Zeile 1'#13#10'Zeile 2'" << "Zeile 1\r\nZeile 2";
        QTest::newRow("codes only") << "#65#66" << "AB";
        QTest::newRow("plain text") << "Hallo" << "Hallo";
        // A plain character right after a closing apostrophe makes the whole result empty, and so
        // does a run that is never closed.
        QTest::newRow("char after closing") << "'abc'x" << "";
        QTest::newRow("open run") << "'abc" << "";
        QTest::newRow("single character") << "x" << "";
        QTest::newRow("two apostrophes") << "''" << "";
        QTest::newRow("doubled outside a run") << "x''y" << "xy";
        // Outside a run, a # followed by digits is a character code even after a blank, so
        // "Messung #3" ends in character 3; inside a run the # stays text.
        QTest::newRow("code after blank") << "Messung #3" << QString("Messung ") + QChar(3);
        QTest::newRow("hash inside a run") << "'Nr. #3'" << "Nr. #3";
        // A # with no digits after it yields character 0xFF, whether a letter follows or the text
        // ends there.
        QTest::newRow("hash before letter") << "#A" << QString(QChar(0xFF)) + "A";
        QTest::newRow("hash at the end") << "ab#" << QString("ab") + QChar(0xFF);
        // Codes keep only their low byte: 300 - 256 = 44, the comma; 12345678901234567890 is
        // 0xAB54A98CEB1F0AD2, so the last row expects 0xD2. Code 128 turns into the euro sign, as
        // the byte 0x80 does when a file is read in readingRules.
        QTest::newRow("code beyond 255") << "#300" << ",";
        QTest::newRow("code of the euro byte") << "#128x" << QString(QChar(0x20AC)) + "x";
        QTest::newRow("twenty digits") << "#12345678901234567890" << QString(QChar(0xD2));
    }
    void decodeQuotedLiteral()
    {
        QFETCH(QString, value);
        QFETCH(QString, decoded);
        QCOMPARE(DecodeQuotedLiteral(value), decoded);
    }

    void splitters_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        // The split happens at the first dot only; without a dot CopyBefore gives the whole text
        // and CopyAfter an empty one, and a leading dot leaves an empty first part.
        QTest::newRow("path") << "OKBtn.Caption" << "OKBtn" << "Caption";
        QTest::newRow("no delimiter") << "Caption" << "Caption" << "";
        QTest::newRow("deeper path") << "StatusBar1.Panels.Items(0).Text" << "StatusBar1" << "Panels.Items(0).Text";
        QTest::newRow("leading delimiter") << ".x" << "" << "x";
    }
    void splitters()
    {
        QFETCH(QString, text);
        QFETCH(QString, before);
        QFETCH(QString, after);
        QCOMPARE(CopyBefore(".", text), before);
        QCOMPARE(CopyAfter(".", text), after);
    }

    void extractFileBaseName_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("base");
        // Backslash, slash and the drive colon all end the folder part; only the last extension is
        // cut, so a.b.lng gives a.b, and a file name without a dot gives an empty result even when
        // a folder name has one.
        QTest::newRow("windows path") << "C:\\x\\1031.lng" << "1031";
        QTest::newRow("unix path") << "/opt/vk/Resource/native.lng" << "native";
        QTest::newRow("drive only") << "C:1033.lng" << "1033";
        QTest::newRow("two dots") << "a.b.lng" << "a.b";
        QTest::newRow("no dot") << "C:\\x\\README" << "";
        QTest::newRow("dot in folder only") << "/x.d/README" << "";
    }
    void extractFileBaseName()
    {
        QFETCH(QString, path);
        QFETCH(QString, base);
        QCOMPARE(ExtractFileBaseName(path), base);
    }

    void controlsAndClasses()
    {
        TFoSampleChild form;
        auto *box = new QGroupBox(&form);
        box->setObjectName("GroupBox1");
        auto *inner = new QPushButton(box);
        inner->setObjectName("InnerBtn");
        auto *first = new QPushButton(&form);
        first->setObjectName("OKBtn");
        auto *second = new QPushButton(&form);
        second->setObjectName("okbtn");
        QDialog popup(&form); // a window of its own, not a control of the form
        popup.setObjectName("Popup");

        // FindControlByName ignores case and finds only controls placed directly on the form: the
        // button inside the group box and the dialog with a window of its own are not found, and
        // of OKBtn and okbtn the one created first is returned.
        QCOMPARE(FindControlByName(&form, "OKBTN"), first);
        QCOMPARE(FindControlByName(&form, "groupbox1"), box);
        QCOMPARE(FindControlByName(&form, "InnerBtn"), nullptr);
        QCOMPARE(FindControlByName(&form, "Popup"), nullptr);
        QCOMPARE(FindControlByName(nullptr, "OKBtn"), nullptr);

        // InheritsFromClassName also ignores case and follows the whole class chain up to QObject;
        // a null object gives false.
        QVERIFY(InheritsFromClassName(&form, "TFoSampleChild"));
        QVERIFY(InheritsFromClassName(&form, "tfosample"));
        QVERIFY(InheritsFromClassName(&form, "QDialog"));
        QVERIFY(InheritsFromClassName(&form, "QObject"));
        QVERIFY(!InheritsFromClassName(&form, "QMainWindow"));
        QVERIFY(!InheritsFromClassName(nullptr, "QObject"));
    }

    void readingRules()
    {
        // The text mixes CR LF, lone LF and lone CR endings, and the test expects each of the
        // three to end a line.
        write("1031.lng",
              "; header comment\r\n"
              "orphan=before any section\r\n"
              "  [ Global ]  \r\n"
              "  Key One  =  'Wert mit Blanks '  \n"
              "\r\n"
              "no equals sign here\r"
              "key one=second occurrence\r\n"
              "Umlaut=\xE4\x80\r\n"
              "[TFoVK431]\r\n"
              "OKBtn.Caption='OK'\r\n");
        // Lines before the first section are dropped, blanks and brackets around a section name
        // are trimmed, and blanks around the key and around the whole value go, while the
        // apostrophes and the blank inside them stay until DecodeQuotedLiteral.
        TqvINIFile ini(path("1031.lng"));
        QVERIFY(!ini.Modified());
        QCOMPARE(ini.ReadSections(), QStringList({"Global", "TFoVK431"}));
        // Section and key lookups ignore case. The blank line is skipped, but the line without an
        // equals sign is listed with an empty name, and the second "key one" is listed again
        // although ReadString returns the first occurrence's value.
        QCOMPARE(ini.ReadSection("GLOBAL"), QStringList({"Key One", "", "key one", "Umlaut"}));
        QCOMPARE(ini.ReadString("global", "KEY ONE", "-"), "'Wert mit Blanks '");
        QCOMPARE(DecodeQuotedLiteral(ini.ReadString("Global", "Key One", "")), "Wert mit Blanks ");
        // The bytes E4 and 80 are read as one character each, ä and the euro sign.
        QCOMPARE(ini.ReadString("Global", "Umlaut", ""), QString::fromUtf8("ä€"));
        QCOMPARE(ini.ReadString("Global", "orphan", "-"), "-");
        QCOMPARE(ini.ReadString("Missing", "x", "-"), "-");
        QVERIFY(ini.ValueExists("tfovk431", "okbtn.caption"));
    }

    void missingFileIsEmpty()
    {
        // A file that does not exist reads as empty and does not count as modified.
        TqvINIFile ini(path("none.lng"));
        QVERIFY(ini.ReadSections().isEmpty());
        QVERIFY(!ini.Modified());
    }

    void modifiedFollowsChanges()
    {
        write("a.lng", "[S]\r\nk=v\r\n");
        TqvINIFile ini(path("a.lng"));
        ini.WriteString("S", "k", "w");
        QVERIFY(ini.Modified());
        QVERIFY(ini.UpdateFile());
        QVERIFY(!ini.Modified());
        // DeleteKey marks the file modified even when the key is not there; UpdateFile returns
        // true and, as checked above, clears the flag.
        ini.DeleteKey("S", "nothing");
        QVERIFY(ini.Modified());
        QVERIFY(ini.UpdateFile());
        ini.EraseSection("S");
        QVERIFY(ini.Modified());
        QVERIFY(ini.ReadSections().isEmpty());
        QVERIFY(ini.UpdateFile());
    }

    void writeBackKeepsOrderDropsComments()
    {
        // The text holds a comment before the first section, a blank line and a comment inside
        // [A], and a line without an equals sign, to show which of them survive a rewrite.
        write("1031.lng",
              "; comment\r\n[A]\r\nx=1\r\n\r\n; inner comment\r\ny=2\r\nbare line\r\n[B]\r\nz=3\r\n");
        {
            TqvINIFile ini(path("1031.lng"));
            // The key is matched without regard to case and keeps its place in the section, but on
            // disk it takes the spelling given here, so the file ends up with X=10.
            ini.WriteString("a", "X", "10");   // in place, key in the latest letters
            ini.WriteString("A", "new", "n");  // end of its section
            ini.WriteString("C", "c", QString(QChar(0xE4))); // a new section at the end of the file
            ini.WriteString("B", "pad", "  blanks  ");
            QCOMPARE(ini.ReadString("B", "pad", ""), "  blanks  "); // as written, within the run
        }
        // After the destructor has run, comments and blank lines are gone and the bare line stays.
        // New keys follow the last line of their section, every section ends with an empty line,
        // each line ends in CR LF, and ä is written as the single byte E4.
        QCOMPARE(read("1031.lng"),
                 QByteArray("[A]\r\nX=10\r\ny=2\r\nbare line\r\nnew=n\r\n\r\n"
                            "[B]\r\nz=3\r\npad=  blanks  \r\n\r\n"
                            "[C]\r\nc=\xE4\r\n\r\n"));
        // Blanks around a value survive in memory but not a round trip through the file, because
        // reading trims them.
        TqvINIFile again(path("1031.lng"));
        QCOMPARE(again.ReadString("B", "pad", ""), "blanks");
    }

    void lineBreakInValueSplitsOnReread()
    {
        {
            TqvINIFile ini(path("x.lng"));
            // The line break is stored as it is, so the value reads back whole until the file is
            // rewritten; after that, "second" is a line of its own without an equals sign.
            ini.WriteString("Global", "Two", "first\r\nsecond");
            QCOMPARE(ini.ReadString("Global", "Two", ""), "first\r\nsecond");
        }
        TqvINIFile ini(path("x.lng"));
        QCOMPARE(ini.ReadString("Global", "Two", ""), "first");
        QCOMPARE(ini.ReadSection("Global"), QStringList({"Two", ""}));
    }

    void destructorWriteBack_data()
    {
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<bool>("change");
        QTest::addColumn<bool>("written");
        QTest::addColumn<int>("messages");
        QTest::addColumn<bool>("lockFolder"); // the folder takes no new file and gives none up
        // A change is written at destruction only when the file is writable; a read-only file
        // gives one notice and keeps its content, and a locked folder changes neither outcome, so
        // the write-back goes into the existing file.
        QTest::newRow("writable, changed") << false << true << true << 0 << false;
        QTest::newRow("writable, unchanged") << false << false << false << 0 << false;
        QTest::newRow("read-only, changed") << true << true << false << 1 << false;
        QTest::newRow("read-only, unchanged") << true << false << false << 0 << false;
        QTest::newRow("locked folder, writable, changed") << false << true << true << 0 << true;
        QTest::newRow("locked folder, read-only, changed") << true << true << false << 1 << true;
    }
    void destructorWriteBack()
    {
        QFETCH(bool, readOnly);
        QFETCH(bool, change);
        QFETCH(bool, written);
        QFETCH(int, messages);
        QFETCH(bool, lockFolder);
        const QByteArray original("; kept only when not rewritten\r\n[Global]\r\na=1\r\n");
        write("1031.lng", original);
        if (readOnly)
            QFile::setPermissions(path("1031.lng"), QFile::ReadOwner | QFile::ReadGroup);
        // Made before the inner block so that it also records any notice raised by the destructor
        // of ini.
        NoticeCatcher catcher;
        {
            std::unique_ptr<LockedFolder> lock;
            if (lockFolder) {
                lock = std::make_unique<LockedFolder>(dir->path());
                // If the lock cannot take effect here, the locked rows are skipped rather than
                // passing without the lock.
                if (!lock->locked())
                    QSKIP("this process cannot be kept out of a folder");
            }
            TqvINIFile ini(path("1031.lng"));
            if (change)
                ini.WriteString("Global", "b", "2");
        }
        // The rewritten text no longer has the comment of the original.
        if (written)
            QCOMPARE(read("1031.lng"), QByteArray("[Global]\r\na=1\r\nb=2\r\n\r\n"));
        // Gives the owner write access again after a read-only row, before the file is read and
        // compared.
        QFile::setPermissions(path("1031.lng"), QFile::ReadOwner | QFile::WriteOwner);
        // The file differs from the original exactly when the row expects a write-back.
        QCOMPARE(read("1031.lng") != original, written);
        QCOMPARE(catcher.texts().size(), messages);
        if (messages)
            QCOMPARE(catcher.texts().first(), QString("File \"%1\" is read-only").arg(path("1031.lng")));
    }

    void fileRemovedWhileOpen_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("recreated");
        // The file is deleted while the object lives. Even unchanged, the destructor writes it
        // again if at least one section was read, even an empty one, and leaves it gone when there
        // was none.
        QTest::newRow("with a section, unchanged") << QByteArray("[Global]\r\na=1\r\n") << true;
        QTest::newRow("empty section") << QByteArray("[Global]\r\n") << true;
        QTest::newRow("no section") << QByteArray("; only a comment\r\n") << false;
    }
    void fileRemovedWhileOpen()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, recreated);
        write("1031.lng", content);
        {
            TqvINIFile ini(path("1031.lng"));
            QVERIFY(QFile::remove(path("1031.lng")));
        }
        QCOMPARE(QFile::exists(path("1031.lng")), recreated);
        if (recreated)
            QVERIFY(read("1031.lng").startsWith("[Global]\r\n"));
    }

    void removedFolderIsNotReported()
    {
        // Here the whole folder goes while the object lives, and the destructor is expected
        // neither to recreate the file nor to report anything.
        QTemporaryDir gone;
        const QString file = gone.filePath("1031.lng");
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[Global]\r\na=1\r\n");
        f.close();
        NoticeCatcher catcher;
        {
            TqvINIFile ini(file);
            QVERIFY(gone.remove());
        }
        QVERIFY(!QFile::exists(file));
        QVERIFY(catcher.texts().isEmpty());
    }

    void hostileContentIsRead()
    {
        // The content brings an open run, huge and negative codes, an unclosed section header, a
        // NUL byte, an empty key and 200000 generated keys.
        QByteArray bytes("[Global]\r\n");
        bytes += "open='never closed\r\n";
        // This decodes to five characters: one for the huge code, 0xFF for the # before the minus
        // sign, the minus sign, the 1, and 0xFF for the trailing #.
        bytes += "codes=#999999999999999999999999999#-1#\r\n";
        bytes += "[unclosed section\r\n";
        // The explicit length of 9 keeps the NUL byte and the bytes after it.
        bytes += QByteArray("nul=a\0b\r\n", 9);
        bytes += "=no key\r\n";
        for (int i = 0; i < 200000; ++i)
            bytes += "Key" + QByteArray::number(i) + "='Text " + QByteArray::number(i) + "'\r\n";
        write("big.lng", bytes);
        TqvINIFile ini(path("big.lng"));
        QCOMPARE(DecodeQuotedLiteral(ini.ReadString("Global", "open", "")), "");
        QCOMPARE(DecodeQuotedLiteral(ini.ReadString("Global", "codes", "")).size(), 5);
        // The empty key finds the "=no key" line, even though the unclosed header line before it
        // is also listed with an empty name.
        QCOMPARE(ini.ReadString("Global", "", "-"), "no key");
        QCOMPARE(DecodeQuotedLiteral(ini.ReadString("Global", "key199999", "")), "Text 199999");
        // Besides the generated keys, five lines are listed: open, codes, the unclosed header, nul
        // and the empty key. So the unclosed header counts as a line of [Global], not as a new
        // section.
        QCOMPARE(ini.ReadSection("Global").size(), 200000 + 5);
    }
};

QTEST_MAIN(TstQvIniFile)
#include "tst_qvinifile.moc"
