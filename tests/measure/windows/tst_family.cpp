// The curve family on the real main window: storing the characteristic
// values as a numbered curve through the trace dialog, the proposals and
// notices of the dialog, overwriting, deleting and starting a new series with
// their questions, the curve list kept in step with number and title, and
// the test name and path display.

#include "familytest.h"
#include "measuretest.h"

#include "chartlayer.h"
#include "curvelistentry.h"
#include "spinedit.h"

#include <QAction>
#include <QColorDialog>
#include <QComboBox>
#include <QDate>
#include <QListWidget>
#include <QToolButton>

class TstFamily : public QObject {
    Q_OBJECT

    std::unique_ptr<TFamilyFixture> f;
    TFoVK431 *w = nullptr;

    // Clicks an entry of the curve list in the middle of its text.
    void ClickEntry(int row)
    {
        QListWidgetItem *entry = w->ChartListBox1->item(row);
        w->ChartListBox1->scrollToItem(entry);
        const QRect rect = w->ChartListBox1->visualItemRect(entry);
        QTest::mouseClick(w->ChartListBox1->viewport(), Qt::LeftButton, {},
                          QPoint(rect.right() - 10, rect.center().y()));
    }

    // The middle of an entry's colour box (in the list's viewport), the
    // entry scrolled into view; null where there is none.
    QPoint ColourBoxPoint(QListWidgetItem *entry)
    {
        w->ChartListBox1->scrollToItem(entry);
        const QRect rect = w->ChartListBox1->visualItemRect(entry);
        int first = -1, last = -1;
        for (int x = rect.left(); x < rect.right(); ++x)
            if (OnColorBox(w->ChartListBox1, entry, QPoint(x, rect.center().y()))) {
                first = first < 0 ? x : first;
                last = x;
            }
        return first < 0 ? QPoint() : QPoint((first + last) / 2, rect.center().y());
    }

private slots:
    void initTestCase()
    {
        QuietRaiseWarnings();
        // The number formats the program's start-up forces, before any window.
        QLocale german(QLocale::German, QLocale::Germany);
        german.setNumberOptions(QLocale::OmitGroupSeparator);
        QLocale::setDefault(german);
    }
    void init()
    {
        f = std::make_unique<TFamilyFixture>();
        QVERIFY(f->started);
        w = f->window();
    }
    void cleanup()
    {
        w = nullptr;
        f.reset();
    }

    // The main path: the dialog proposes the next number and a name from the
    // gate voltage; OK copies the points and brings list, number, title and
    // buttons along, without touching the characteristic values.
    void storeCurves()
    {
        f->Measure({{3, 30}, {2, 20}, {1, 10}});
        w->EditGateSpannung->setValue(12.5);
        const bool saved = w->State.DataSaved;
        const TTraceDialogSeen first = f->Store();
        QCOMPARE(first.number, 1);
        QCOMPARE(first.name, QStringLiteral("Ugate = ") + w->EditGateSpannung->text() + QStringLiteral(" V"));
        QVERIFY(first.name.contains(QStringLiteral("12")));
        QCOMPARE(first.notice, QString());

        QCOMPARE(w->State.CurrentTrace, 1);
        QCOMPARE(w->State.TracesWithData, QList<int>{1});
        QCOMPARE(w->EditKennlinienNr->value(), 1);
        QCOMPARE(w->EditKennlinientitle->text(), first.name);
        QCOMPARE(w->ChartView.Series[0]->Title(), first.name);
        QCOMPARE(w->ChartListBox1->item(1)->text(), first.name);
        QCOMPARE(w->Family.SelectedChartEntry(), 1);
        QVERIFY(w->ChartView.Series[0]->Active());
        QCOMPARE(w->ChartListBox1->item(1)->checkState(), Qt::Checked);
        QCOMPARE(TFamilyFixture::Points(w->ChartView.Series[0]), QList<QPointF>({{1, 10}, {2, 20}, {3, 30}}));
        QCOMPARE(w->ChartView.SerieKennwerte->Count(), 3);
        QVERIFY(w->Datenloeschen->isEnabled());
        QVERIFY(w->NeueMessreihe->isEnabled());
        QCOMPARE(w->State.DataSaved, saved);
        QVERIFY(!w->State.UpdatingControls);

        // The next store proposes the next number; transfer mode names the
        // curve after the collector-emitter voltage. The menu item stores too.
        w->EditBetriebsart->setCurrentIndex(2);
        WhenModal<TFoTrace>([](TFoTrace *) { return true; },
                            [](TFoTrace *dialog) { dialog->BitBtn1->click(); });
        w->Speichern1->trigger();
        QCOMPARE(w->State.TracesWithData, QList<int>({1, 2}));
        QCOMPARE(w->ChartView.Series[1]->Title(), QStringLiteral("Uce = ") + w->EditSpannung_T->text() + QStringLiteral(" V"));
        QVERIFY(w->ChartView.Series[0]->Active() && w->ChartView.Series[1]->Active());
        QVERIFY(!w->ChartView.Series[2]->Active());
    }

    // A series measured on the bench becomes a curve as it stands; storing
    // leaves the data unsaved, the save button saves them.
    void storeMeasuredSeries()
    {
        f.reset();
        f = std::make_unique<TFamilyFixture>(true);
        QVERIFY(f->started);
        w = f->window();
        f->bench->SetMode(1);
        w->State.EditGateSpannung.SetValue(15);
        w->State.EditStartwert_A.SetValue(10);
        w->State.EditIncwert_A.SetValue(10);
        w->State.EditMaxStrom_A.SetValue(30);
        w->Autoinc_A->setChecked(true);
        // The changed gate voltage goes out first: sent during the series,
        // its parameters would start the steps anew.
        QTRY_VERIFY_WITH_TIMEOUT(!w->State.ParamTimer.Enabled(), SafetyNetMs);
        w->StartStop();
        QTRY_VERIFY_WITH_TIMEOUT(!w->State.SeriesRunning, SafetyNetMs);
        QCOMPARE(w->ChartView.SerieKennwerte->Count(), 3);
        QVERIFY(!w->State.DataSaved);

        f->Store(true, 5, QStringLiteral("Ugate = 15 V"));
        QCOMPARE(TFamilyFixture::Points(w->ChartView.Series[4]), TFamilyFixture::Points(w->ChartView.SerieKennwerte));
        QVERIFY(!w->State.DataSaved);
        w->CurveFiles.SaveallBtnClick();
        QVERIFY(w->State.DataSaved);
        const QStringList lines =
            QString::fromLatin1(ReadBytes(w->CurveFiles.CurrentResultFolder() + "/K05 (UGATE15V).csv")).split("\r\n");
        QCOMPARE(lines.size(), 4); // three lines and the end of the last
        QVERIFY(lines.at(2).endsWith(QStringLiteral(";") +
                                     QString::number(w->ChartView.SerieKennwerte->YValue(2), 'f', 3).replace(u'.', u',')));
    }

    // Curves 1 to 4 keep their points in rising x, the others in the order
    // measured.
    void storeOrder_data()
    {
        QTest::addColumn<int>("curve");
        QTest::addColumn<bool>("sorted");
        QTest::newRow("curve 1") << 1 << true;
        QTest::newRow("curve 4") << 4 << true;
        QTest::newRow("curve 5") << 5 << false;
        QTest::newRow("curve 16") << 16 << false;
    }
    void storeOrder()
    {
        QFETCH(int, curve);
        QFETCH(bool, sorted);
        f->Measure({{4, 1}, {1, 2}, {3, 3}, {1, 4}});
        f->Store(true, curve, QStringLiteral("c"));
        const QList<QPointF> measured{{4, 1}, {1, 2}, {3, 3}, {1, 4}};
        const QList<QPointF> rising{{1, 2}, {1, 4}, {3, 3}, {4, 1}};
        QCOMPARE(TFamilyFixture::Points(w->ChartView.Series[curve - 1]), sorted ? rising : measured);
        QCOMPARE(w->State.CurrentTrace, curve);
    }

    // Cancel changes nothing; outside family mode nothing opens at all.
    void cancelAndOutsideFamily()
    {
        f->Measure({{1, 1}});
        f->Store(true, 3, QStringLiteral("drei"));
        const TTraceDialogSeen seen = f->Store(false, 5, QStringLiteral("fünf"));
        QCOMPARE(seen.number, 4);
        QCOMPARE(w->State.CurrentTrace, 3);
        QCOMPARE(w->State.TracesWithData, QList<int>{3});
        QCOMPARE(w->EditKennlinienNr->value(), 3);
        QCOMPARE(w->EditKennlinientitle->text(), QStringLiteral("drei"));
        QCOMPARE(w->ChartView.Series[4]->Count(), 0);
        QVERIFY(!w->ChartView.Series[4]->Active());

        w->KLSchar->setChecked(false);
        QVERIFY(!w->Speichern1->isEnabled());
        QVERIFY(w->EditKennlinienNr->isHidden());
        QVERIFY(!OpensModal([this] { w->StoreCurve(); }));
        QCOMPARE(w->State.CurrentTrace, 3);
        // Leaving family mode keeps the stored curve.
        QVERIFY(w->ChartView.Series[2]->Active());
        w->KLSchar->setChecked(true);
        QVERIFY(w->Speichern1->isEnabled());
        QVERIFY(!w->EditKennlinienNr->isHidden());
    }

    // With the last proposal at 16 the dialog shows 16 and the default name
    // and warns that the curve holds data; OK overwrites points and title.
    void overwriteCurve16()
    {
        f->Measure({{1, 1}, {2, 2}});
        f->Store(true, 16, QStringLiteral("alt"));
        f->Measure({{5, 5}});
        const TTraceDialogSeen seen = f->Store();
        QCOMPARE(seen.number, 16);
        QVERIFY(seen.name.startsWith(QStringLiteral("Ugate = ")));
        QCOMPARE(seen.notice, QStringLiteral("Daten sind vorhanden"));
        QCOMPARE(w->ChartView.Series[15]->Title(), seen.name);
        QCOMPARE(TFamilyFixture::Points(w->ChartView.Series[15]), QList<QPointF>{QPointF(5, 5)});
        QCOMPARE(w->State.TracesWithData, QList<int>{16});

        // The notice follows the number typed into the dialog; a stored
        // curve's own title is proposed when the number holds data.
        f->Store(true, 2, QStringLiteral("zwei"));
        w->State.CurrentTrace = 1;
        auto notices = std::make_shared<QStringList>();
        WhenModal<TFoTrace>([](TFoTrace *) { return true; },
                            [notices](TFoTrace *dialog) {
                                *notices << dialog->edittracename->text() << dialog->Label1->text();
                                dialog->edittracenr->setValue(3);
                                *notices << dialog->Label1->text();
                                dialog->BitBtn2->click();
                            });
        w->StoreCurve();
        QCOMPARE(*notices, QStringList({"zwei", "Daten sind vorhanden", ""}));
    }

    // The dialog lives for the whole run. Whichever field the last opening
    // ended in, the next one starts on the number with the proposal selected:
    // a number typed at once picks the curve and leaves the name as proposed.
    void traceDialogFocus_data()
    {
        QTest::addColumn<bool>("byMouse");
        QTest::addColumn<bool>("firstOk");
        QTest::newRow("name reached by Tab, OK") << false << true;
        QTest::newRow("name clicked, Cancel") << true << false;
    }
    void traceDialogFocus()
    {
        QFETCH(bool, byMouse);
        QFETCH(bool, firstOk);
        f->Measure({{1, 10}, {2, 20}});
        auto active = [](TFoTrace *dialog) { return dialog->isActiveWindow(); };
        auto firstName = std::make_shared<QString>();
        WhenModal<TFoTrace>(active, [byMouse, firstOk, firstName](TFoTrace *dialog) {
            if (byMouse)
                QTest::mouseClick(dialog->edittracename, Qt::LeftButton);
            else
                QTest::keyClick(dialog->windowHandle(), Qt::Key_Tab);
            for (const char c : {'e', 'i', 'n', 's'})
                QTest::keyClick(dialog->windowHandle(), c);
            *firstName = dialog->edittracename->text();
            (firstOk ? dialog->BitBtn1 : dialog->BitBtn2)->click();
        });
        w->StoreCurve();
        QVERIFY(firstName->contains(QStringLiteral("eins")));
        QCOMPARE(w->State.TracesWithData, firstOk ? QList<int>{1} : QList<int>{});

        // Keys go where the window sends them, to its focus.
        auto seen = std::make_shared<TTraceDialogSeen>();
        auto focus = std::make_shared<QPointer<QWidget>>();
        WhenModal<TFoTrace>(active, [seen, focus](TFoTrace *dialog) {
            *focus = QApplication::focusWidget();
            seen->name = dialog->edittracename->text();
            QTest::keyClick(dialog->windowHandle(), '7');
            seen->number = dialog->edittracenr->value();
            dialog->BitBtn1->click();
        });
        w->StoreCurve();
        QCOMPARE(focus->data(), static_cast<QWidget *>(FoTrace->edittracenr));
        QCOMPARE(seen->number, 7);
        QCOMPARE(seen->name, QStringLiteral("Ugate = ") + w->EditGateSpannung->text() + QStringLiteral(" V"));
        QCOMPARE(w->ChartView.Series[6]->Title(), seen->name);
        QCOMPARE(w->State.TracesWithData, firstOk ? QList<int>({1, 7}) : QList<int>{7});
        QCOMPARE(w->ChartView.Series[0]->Title(), firstOk ? *firstName : QStringLiteral("trace01"));
    }

    // The proposed name shows the voltage as its field does, with the
    // decimal character chosen in the settings.
    void proposedNameDecimalChar_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("name");
        QTest::newRow("point, output") << 46 << 1 << "Ugate = 12.50 V";
        QTest::newRow("point, transfer") << 46 << 2 << "Uce = 12.50 V";
        QTest::newRow("comma, output") << 44 << 1 << "Ugate = 12,50 V";
    }
    void proposedNameDecimalChar()
    {
        QFETCH(int, code);
        QFETCH(int, mode);
        QFETCH(QString, name);
        IniWriteInteger(QStringLiteral("PROGRAMM"), QStringLiteral("CSV_Kommazeichen_Wert"), code);
        LoadProgramSettings();
        w->EditBetriebsart->setCurrentIndex(mode);
        w->EditGateSpannung->setValue(12.5);
        w->EditSpannung_T->setValue(12.5);
        TSpinEdit *voltage = mode == 2 ? w->EditSpannung_T : w->EditGateSpannung;
        QCOMPARE(voltage->text(), name.section(u' ', 2, 2));
        f->Measure({{1, 1}});
        QCOMPARE(f->Store().name, name);
        QCOMPARE(w->ChartView.Series[0]->Title(), name);

        // Typed key by key with that character, the number is taken: the
        // bound value's echo of each key leaves the text being typed alone.
        voltage->selectAll();
        QTest::keyClicks(voltage, QStringLiteral("7") + QChar(code) + QStringLiteral("25"));
        QCOMPARE(voltage->value(), 7.25);
        QCOMPARE(voltage->text(), QStringLiteral("7") + QChar(code) + QStringLiteral("25"));
    }

    // Storing with no characteristic values gives an empty curve that still
    // holds data.
    void storeEmptyValues()
    {
        f->Measure({});
        f->Store();
        QCOMPARE(w->State.TracesWithData, QList<int>{1});
        QCOMPARE(w->ChartView.Series[0]->Count(), 0);
        QVERIFY(w->ChartView.Series[0]->Active());
        QVERIFY(w->NeueMessreihe->isEnabled());
        QVERIFY(w->Datenloeschen->isEnabled());
    }

    // "Daten" deletes the curve of the number field without a question; the
    // next store proposes the number again; the last curve gone disables "neu".
    void deleteCurves()
    {
        f->Measure({{1, 1}});
        f->Store(true, 1, QStringLiteral("eins"));
        f->Store(true, 2, QStringLiteral("zwei"));
        QVERIFY(!OpensModal([this] { QTest::mouseClick(w->Datenloeschen, Qt::LeftButton); }));
        QCOMPARE(w->State.TracesWithData, QList<int>{1});
        QCOMPARE(w->ChartView.Series[1]->Count(), 0);
        QVERIFY(!w->ChartView.Series[1]->Active());
        QCOMPARE(w->ChartListBox1->item(2)->checkState(), Qt::Unchecked);
        QCOMPARE(w->ChartView.Series[1]->Title(), QStringLiteral("zwei"));
        QVERIFY(!w->Datenloeschen->isEnabled());
        QCOMPARE(w->State.CurrentTrace, 1);
        QVERIFY(w->NeueMessreihe->isEnabled());
        QCOMPARE(f->Store(false).number, 2);

        // A number without data, or 0, changes nothing.
        for (int n : {0, 5}) {
            w->EditKennlinienNr->setValue(n);
            w->Family.DatenloeschenClick();
            QCOMPARE(w->State.TracesWithData, QList<int>{1});
            QCOMPARE(w->State.CurrentTrace, 1);
        }
        // Outside family mode the button does nothing.
        w->EditKennlinienNr->setValue(1);
        w->KLSchar->setChecked(false);
        w->Family.DatenloeschenClick();
        QCOMPARE(w->State.TracesWithData, QList<int>{1});
        w->KLSchar->setChecked(true);

        w->Family.DatenloeschenClick();
        QVERIFY(w->State.TracesWithData.isEmpty());
        QCOMPARE(w->State.CurrentTrace, 0);
        QVERIFY(!w->NeueMessreihe->isEnabled());
        QCOMPARE(f->Store(false).number, 1);
    }

    // "neu" asks only when a shot is shown, the data are unsaved and ending
    // without saving is not allowed; then it empties the family.
    void newSeries_data()
    {
        QTest::addColumn<bool>("shotShown");
        QTest::addColumn<bool>("dataSaved");
        QTest::addColumn<bool>("endeOhneSpeichern");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("cleared");
        QTest::newRow("unsaved shot, yes") << true << false << false << true << true << true;
        QTest::newRow("unsaved shot, no") << true << false << false << false << true << false;
        QTest::newRow("no shot") << false << false << false << false << false << true;
        QTest::newRow("saved") << true << true << false << false << false << true;
        QTest::newRow("ending without saving allowed") << true << false << true << false << false << true;
    }
    void newSeries()
    {
        QFETCH(bool, shotShown);
        QFETCH(bool, dataSaved);
        QFETCH(bool, endeOhneSpeichern);
        QFETCH(bool, answer);
        QFETCH(bool, asked);
        QFETCH(bool, cleared);
        f->Measure({{1, 1}, {2, 2}});
        f->Store(true, 4, QStringLiteral("vier"));
        w->State.ShotShown = shotShown;
        w->State.DataSaved = dataSaved;
        w->State.EndeOhneSpeichern = endeOhneSpeichern;

        auto question = std::make_shared<QString>();
        if (asked)
            AnswerQuestion(answer, question);
        else
            QVERIFY(!OpensModal([this] { w->Family.NeueMessreiheClick(); }));
        if (asked) {
            QTest::mouseClick(w->NeueMessreihe, Qt::LeftButton);
            QCOMPARE(*question, QStringLiteral("Alle Daten löschen ?"));
        }

        QCOMPARE(w->State.TracesWithData.isEmpty(), cleared);
        QCOMPARE(w->ChartView.Series[3]->Count(), cleared ? 0 : 2);
        QCOMPARE(w->ChartView.Series[3]->Active(), !cleared);
        QCOMPARE(w->ChartView.SerieKennwerte->Count(), cleared ? 0 : 2);
        QCOMPARE(w->editTestname->text().isEmpty(), cleared);
        QCOMPARE(w->NeueMessreihe->isEnabled(), !cleared);
        QCOMPARE(w->State.DataSaved, dataSaved);
        QCOMPARE(w->ChartView.Series[3]->Title(), QStringLiteral("vier"));
        if (cleared) {
            QCOMPARE(w->State.CurrentTrace, 0);
            QVERIFY(!w->State.ShotShown);
            QCOMPARE(w->EditKennlinienNr->value(), 0);
            QCOMPARE(w->Family.SelectedChartEntry(), 0);
            QCOMPARE(w->EditKennlinientitle->text(), QStringLiteral("Kennwerte"));
            QVERIFY(!w->Datenloeschen->isEnabled());
            QCOMPARE(f->Store(false).number, 1);
        }
    }

    // Number field, list and title field follow each other; only the number
    // field decides the "Daten" button.
    void listNumberAndTitle()
    {
        // Before anything is selected, typing a title renames nothing.
        QCOMPARE(w->Family.SelectedChartEntry(), -1);
        QTest::keyClicks(w->EditKennlinientitle, QStringLiteral("x"));
        QCOMPARE(w->ChartView.Series[0]->Title(), QStringLiteral("trace01"));
        QCOMPARE(w->ChartListBox1->item(1)->text(), QStringLiteral("trace01"));

        f->Measure({{1, 1}});
        f->Store(true, 3, QStringLiteral("drei"));
        w->EditKennlinienNr->setValue(5);
        QCOMPARE(w->Family.SelectedChartEntry(), 5);
        QCOMPARE(w->EditKennlinientitle->text(), QStringLiteral("trace05"));
        QVERIFY(!w->Datenloeschen->isEnabled());

        ClickEntry(3);
        QCOMPARE(w->EditKennlinienNr->value(), 3);
        QCOMPARE(w->EditKennlinientitle->text(), QStringLiteral("drei"));
        QVERIFY(!w->Datenloeschen->isEnabled()); // the list leaves the button alone
        QTest::keyClick(w->ChartListBox1, Qt::Key_Down);
        QCOMPARE(w->EditKennlinienNr->value(), 4);
        QCOMPARE(w->EditKennlinientitle->text(), QStringLiteral("trace04"));

        // Typing renames the selected entry's series, entry 0 included.
        w->EditKennlinientitle->setText(QStringLiteral("vierte"));
        QCOMPARE(w->ChartView.Series[3]->Title(), QStringLiteral("vierte"));
        QCOMPARE(w->ChartListBox1->item(4)->text(), QStringLiteral("vierte"));
        ClickEntry(0);
        QCOMPARE(w->EditKennlinienNr->value(), 0);
        w->EditKennlinientitle->setText(QStringLiteral("Messwerte"));
        QCOMPARE(w->ChartView.SerieKennwerte->Title(), QStringLiteral("Messwerte"));
        // Outside family mode the title field renames nothing.
        w->KLSchar->setChecked(false);
        w->EditKennlinientitle->setText(QStringLiteral("anders"));
        QCOMPARE(w->ChartView.SerieKennwerte->Title(), QStringLiteral("Messwerte"));
    }

    // A press on the list brings the entries' texts to the series' titles
    // (in family mode); the check box shows and hides a curve by hand.
    void listTextsAndCheckBoxes()
    {
        w->ChartView.Series[6]->SetTitle(QStringLiteral("umbenannt"));
        QCOMPARE(w->ChartListBox1->item(7)->text(), QStringLiteral("trace07"));
        w->KLSchar->setChecked(false);
        ClickEntry(2);
        QCOMPARE(w->ChartListBox1->item(7)->text(), QStringLiteral("trace07"));
        w->KLSchar->setChecked(true);
        ClickEntry(2);
        QCOMPARE(w->ChartListBox1->item(7)->text(), QStringLiteral("umbenannt"));

        QListWidgetItem *entry = w->ChartListBox1->item(7);
        const QPoint box = ColourBoxPoint(entry);
        QVERIFY(!box.isNull());
        const QRect rect = w->ChartListBox1->visualItemRect(entry);
        // The check box lies left of the colour box.
        const QPoint check(rect.left() + (box.x() - rect.left()) / 2, rect.center().y());
        QVERIFY(!OnColorBox(w->ChartListBox1, entry, check));
        QTest::mouseClick(w->ChartListBox1->viewport(), Qt::LeftButton, {}, check);
        QVERIFY(w->ChartView.Series[6]->Active());
        QCOMPARE(entry->checkState(), Qt::Checked);
        QTest::mouseClick(w->ChartListBox1->viewport(), Qt::LeftButton, {}, check);
        QVERIFY(!w->ChartView.Series[6]->Active());
        // The list shows visibility set by code at once.
        w->ChartView.Series[6]->SetActive(true);
        QCOMPARE(entry->checkState(), Qt::Checked);

        // A double click on the colour box picks a new colour; on the text it does not.
        WhenModal<QColorDialog>([](QColorDialog *) { return true; },
                                [](QColorDialog *dialog) {
                                    dialog->setCurrentColor(QColor(10, 20, 30));
                                    dialog->accept();
                                });
        QTest::mouseDClick(w->ChartListBox1->viewport(), Qt::LeftButton, {}, box);
        QCOMPARE(w->ChartView.Series[6]->SeriesColor(), QColor(10, 20, 30));
        QCOMPARE(entry->icon().pixmap(12, 12).toImage().pixelColor(5, 5), QColor(10, 20, 30));
        QVERIFY(!OpensModal([&] {
            QTest::mouseDClick(w->ChartListBox1->viewport(), Qt::LeftButton, {},
                               QPoint(rect.right() - 5, rect.center().y()));
        }));
    }

    // The list is drawn at every shot: each entry shows its colour box from
    // one picture while the colour stays (a new one each time fills Qt's
    // pixmap cache, shot by shot), and a colour set by code at the next drawing.
    void colourBoxKeptWhileColourStays()
    {
        QListWidgetItem *entry = w->ChartListBox1->item(3);
        const QPoint box = ColourBoxPoint(entry);
        QVERIFY(!box.isNull());
        const qint64 picture = entry->icon().cacheKey();
        for (int i = 0; i < 3; ++i)
            w->ChartListBox1->viewport()->grab();
        QCOMPARE(entry->icon().cacheKey(), picture);

        w->ChartView.Series[2]->SetSeriesColor(QColor(200, 40, 90));
        const QImage shown = w->ChartListBox1->viewport()->grab().toImage();
        QCOMPARE(shown.pixelColor(box), QColor(200, 40, 90));
        QVERIFY(entry->icon().cacheKey() != picture);
    }

    // An empty test name becomes today's date, blanks stay; the path display
    // follows the path field and the test name.
    void testNameAndPathDisplay()
    {
        w->testpfad->setText(QStringLiteral("/mess/daten"));
        w->editTestname->setText(QStringLiteral("   "));
        QCOMPARE(w->Pfadanzeige->text(), QStringLiteral("/mess/daten/   "));
        w->CurveFiles.SetDefaultTestName();
        QCOMPARE(w->editTestname->text(), QStringLiteral("   "));
        w->editTestname->clear();
        w->CurveFiles.SetDefaultTestName();
        const QString today = QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
        QCOMPARE(w->editTestname->text(), today);
        QCOMPARE(w->Pfadanzeige->text(), QStringLiteral("/mess/daten/") + today);
        // Typing in the path field moves no result file.
        QCOMPARE(Datapath, f->dataFolder());
    }
};

QTEST_MAIN(TstFamily)
#include "tst_family.moc"
