// The pause notice on the real main window, in German and in English as the
// shipped language files give it: at the window's smallest size, at its
// first-start size and larger, the notice lies over the chart and both of
// its texts show whole, wrapped where the width asks for it.

#include "measurefixture.h"
#include "measuretest.h"
#include "testsupport.h"

#include "pausenpanel.h"
#include "tfovk431.h"

#include "qvpolyglotun.h"
#include "znlib_msg.h"
#include "znlib_translator.h"
#include "znlib_vars.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QtTest>
#include <memory>

namespace {

// Why a label does not show its text whole, or empty when it does.
QString Cut(const QLabel *label)
{
    const QSize has = label->size();
    const int needs = label->wordWrap() ? label->heightForWidth(has.width()) : label->sizeHint().height();
    const int widest = label->wordWrap() ? label->minimumSizeHint().width() : label->sizeHint().width();
    if (needs <= has.height() && widest <= has.width())
        return QString();
    return QStringLiteral("%1 is %2x%3 and needs %4x%5")
        .arg(label->objectName())
        .arg(has.width())
        .arg(has.height())
        .arg(widest)
        .arg(needs);
}

} // namespace

class TstPausenpanel : public QObject {
    Q_OBJECT

    std::unique_ptr<TestAppFolder> folder;

private slots:
    void initTestCase()
    {
        QuietRaiseWarnings();
    }
    void init()
    {
        // A first start: no settings file yet.
        folder = std::make_unique<TestAppFolder>();
        Datapath = folder->path() + QStringLiteral("/Data");
        ResetProgramGlobals();
        Resourcepath = folder->path() + QStringLiteral("/Resource");
        QVERIFY(QDir().mkpath(Resourcepath));
        for (const char *language : {"1031", "1033"}) {
            const QString shipped = QStringLiteral(VK_SOURCE_DIR "/resources/") + language + ".lng";
            QVERIFY2(!shipped.isEmpty(), language);
            QVERIFY(QFile::copy(shipped, Resourcepath + u'/' + language + ".lng"));
        }
        InitializePolyglotUnit();
        ZnTranslator = new TZnTranslator;
        ZnTranslator->SetLanguage(1031);
    }
    void cleanup()
    {
        delete FoMsg.data();
        delete ZnTranslator.data();
        FinalizePolyglotUnit();
        folder.reset();
    }

    // The language is chosen while the window shows the notice, so the
    // notice must follow a text that changes under it as well.
    void textsShowWhole_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QSize>("size"); // empty: the smallest the window allows
        const struct {
            int language;
            const char *text;
        } languages[] = {{1031, "Messreihe durch betätigen der [Pause]-Taste fortsetzen"},
                         {1033, "Press the [Pause] key to continue the series"}};
        for (const auto &l : languages) {
            const QString text = QString::fromUtf8(l.text);
            QTest::addRow("%d, smallest", l.language) << l.language << text << QSize();
            QTest::addRow("%d, 640 x 480", l.language) << l.language << text << QSize(640, 480);
            QTest::addRow("%d, narrow", l.language) << l.language << text << QSize(0, 700);
            QTest::addRow("%d, low", l.language) << l.language << text << QSize(900, 0);
            QTest::addRow("%d, 1600 x 1000", l.language) << l.language << text << QSize(1600, 1000);
        }
    }
    void textsShowWhole()
    {
        QFETCH(int, language);
        QFETCH(QString, text);
        QFETCH(QSize, size);

        std::unique_ptr<TFoVK431> w = NewWindowWithoutDevices();
        w->show();
        w->EditBetriebsart->setCurrentIndex(1);
        w->TogglePause();
        QVERIFY(w->Pausenpanel->isVisible());
        ZnTranslator->SetLanguage(language);
        QVERIFY2(w->Pausenpanel->TextLabel->text().contains(text), qPrintable(w->Pausenpanel->TextLabel->text()));

        // The window takes no size below its smallest; a zero asks for that.
        const QSize smallest = w->minimumSizeHint();
        const QSize asked(size.width() > 0 ? size.width() : smallest.width(),
                          size.height() > 0 ? size.height() : smallest.height());
        w->resize(asked);
        QTRY_COMPARE_WITH_TIMEOUT(w->size(), asked.expandedTo(smallest), SafetyNetMs);
        QTRY_VERIFY_WITH_TIMEOUT(w->ChartArea->rect().contains(w->Pausenpanel->geometry()), SafetyNetMs);

        TPausenpanel *panel = w->Pausenpanel;
        const QRect inside = panel->contentsRect();
        QTRY_VERIFY_WITH_TIMEOUT(inside.contains(panel->CaptionLabel->geometry()), SafetyNetMs);
        QVERIFY(inside.contains(panel->TextLabel->geometry()));
        QVERIFY2(Cut(panel->CaptionLabel).isEmpty(), qPrintable(Cut(panel->CaptionLabel)));
        QVERIFY2(Cut(panel->TextLabel).isEmpty(), qPrintable(Cut(panel->TextLabel)));
        // The text stays large where the window leaves room for it.
        if (size.width() >= 640 && size.height() >= 480)
            QCOMPARE(panel->TextLabel->font().pointSize(), int(TPausenpanel::LargePoints));
    }
};

QTEST_MAIN(TstPausenpanel)
#include "tst_pausenpanel.moc"
