#pragma once
// The main window on the simulated bench, set up for the curve family and
// its result files: a fresh application folder with its data folder, the
// window in family mode without immediate saving, and helpers that answer
// the trace dialog, the questions and the error box.

#include "benchwindow.h"
#include "measurefixture.h"
#include "testsupport.h"

#include "chartseries.h"
#include "tfotrace.h"
#include "tfovk431.h"

#include "tfoeingabe.h"
#include "znlib_msg.h"
#include "znlib_progsettings.h"
#include "znlib_settings.h"
#include "znlib_str.h"
#include "znlib_vars.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QtTest>
#include <initializer_list>
#include <memory>
#include <utility>

// What the trace dialog showed when it opened.
struct TTraceDialogSeen {
    int number = -1;
    QString name;
    QString notice;
};

class TFamilyFixture {
public:
    // The window alone, created and shown with its start-up held back, or
    // on the simulated bench, started.
    explicit TFamilyFixture(bool onBench = false)
    {
        folder = std::make_unique<TestAppFolder>();
        folder->writeSettings("[PROGRAMM]\r\nSpeichernSofort=nein\r\n\r\n");
        Datapath = folder->path() + QStringLiteral("/Data");
        QDir().mkpath(Datapath);
        CsvExtension = QStringLiteral(".csv");
        StartMessageWindow();
        if (onBench) {
            bench = std::make_unique<TBenchWindow>();
            started = bench->Start();
            m_window = bench->window();
        } else {
            m_own = NewWindowWithoutDevices();
            m_own->show();
            m_window = m_own.get();
            started = true;
        }
        if (started) {
            m_window->KLSchar->setChecked(true);
            m_window->editTestname->setText(QStringLiteral("Serie 1"));
        }
    }
    ~TFamilyFixture()
    {
        m_own.reset();
        bench.reset();
        delete FoMsg;
        folder.reset();
    }

    TFoVK431 *window() const { return m_window; }
    QString dataFolder() const { return Datapath; }

    // Characteristic values as a series measures them.
    void Measure(std::initializer_list<std::pair<double, double>> points) const
    {
        window()->ChartView.SerieKennwerte->Clear();
        for (const auto &[x, y] : points)
            window()->ChartView.SerieKennwerte->AddXY(x, y);
    }

    // Stores a curve through the trace dialog: OK with the number and name
    // given (as proposed when left out) or Cancel; returns what it showed.
    TTraceDialogSeen Store(bool ok = true, int number = -1, const QString &name = QString()) const
    {
        auto seen = std::make_shared<TTraceDialogSeen>();
        WhenModal<TFoTrace>([](TFoTrace *) { return true; },
                            [seen, ok, number, name](TFoTrace *dialog) {
                                *seen = {dialog->edittracenr->value(), dialog->edittracename->text(),
                                         dialog->Label1->text()};
                                if (number > 0)
                                    dialog->edittracenr->setValue(number);
                                if (!name.isNull())
                                    dialog->edittracename->setText(name);
                                (ok ? dialog->BitBtn1 : dialog->BitBtn2)->click();
                            });
        window()->StoreCurve();
        return *seen;
    }

    // The points of a series as (x, y) pairs.
    static QList<QPointF> Points(const TChartSeries *series)
    {
        QList<QPointF> points;
        for (qsizetype i = 0; i < series->Count(); ++i)
            points.append(QPointF(series->XValue(i), series->YValue(i)));
        return points;
    }

    std::unique_ptr<TestAppFolder> folder;
    std::unique_ptr<TBenchWindow> bench;
    bool started = false;

private:
    std::unique_ptr<TFoVK431> m_own;
    TFoVK431 *m_window = nullptr;
};

// Answers the next question dialog with yes or no; its text goes to *text.
inline void AnswerQuestion(bool yes, std::shared_ptr<QString> text)
{
    WhenModal<TFoEingabe>([](TFoEingabe *) { return true; },
                          [yes, text](TFoEingabe *dialog) {
                              *text = dialog->label1->text();
                              (yes ? dialog->okBtn : dialog->escBtn)->click();
                          });
}

// Answers the next error box; its text goes to *text.
inline void AnswerErrorBox(std::shared_ptr<QString> text)
{
    WhenModal<QMessageBox>([](QMessageBox *) { return true; },
                           [text](QMessageBox *box) {
                               *text = box->text();
                               box->accept();
                           });
}

// Runs the call and reports whether a modal dialog opened meanwhile; one
// that does is rejected.
template <class Call>
bool OpensModal(Call call)
{
    bool opened = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&opened] {
        if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
            opened = true;
            dialog->reject();
        }
    });
    poll.start(5);
    call();
    return opened;
}
