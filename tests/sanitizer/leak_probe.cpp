// Drops one of its own objects inside a slot run by Qt's event loop, then
// quits. The sanitizer build runs it to show that LeakSanitizer, with the
// suppressions as shipped, still reports a leak whose allocation stack passes
// through Qt Core: DropObject must appear in the report.
#include <QCoreApplication>
#include <QObject>
#include <QTimer>

class LeakProbe : public QObject {
    Q_OBJECT

public slots:
    void DropObject()
    {
        auto *dropped = new QObject;
        dropped->setObjectName(QStringLiteral("dropped in a slot"));
        // The only pointer to it goes now: nothing ever deletes it.
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    }
};

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    LeakProbe probe;
    QMetaObject::invokeMethod(&probe, &LeakProbe::DropObject, Qt::QueuedConnection);
    return app.exec();
}

#include "leak_probe.moc"
