/*
 * Keeps a program-wide table of numbered mouse pointers, draws ten busy-pointer frames and defines
 * the busy window whose timer steps through them. InitBusyCursorWindow fills entries 1 to 10 with
 * BusyPointerShape frames and entry 11 with the blank pointer. CursorTimerTimer advances the
 * window's counter through 1..10 and passes it to SetScreenCursor. SetScreenCursor pushes an
 * application override cursor when leaving number 0, changes it between nonzero numbers and
 * restores it on returning to 0, so this code keeps at most one override pushed.
 */
#include "znlib_ani.h"

#include "thdtimer.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QScreen>
#include <QtMath>

QPointer<TANIForm> ANIForm;

namespace {

constexpr int BlankPointer = 11;

QHash<int, QCursor> &PointerTable()
{
    // A function-local static is built on first use, so the table exists even when called during
    // other static initialisation.
    static QHash<int, QCursor> table;
    return table;
}

// Nonzero means this code currently has an override cursor pushed.
int currentCursor = 0;

} // namespace

void SetScreenPointer(int number, const QCursor &cursor)
{
    PointerTable().insert(number, cursor);
}

bool HasScreenPointer(int number)
{
    return PointerTable().contains(number);
}

QCursor ScreenPointer(int number)
{
    // A number without an entry yields the arrow pointer.
    return PointerTable().value(number, QCursor(Qt::ArrowCursor));
}

int ScreenCursor()
{
    return currentCursor;
}

void SetScreenCursor(int number)
{
    if (number == currentCursor)
        return;
    // This is taken before currentCursor is overwritten. Going 0→3 calls setOverrideCursor, 3→4
    // calls changeOverrideCursor and 4→0 calls restoreOverrideCursor.
    const bool overriding = currentCursor != 0;
    currentCursor = number;
    if (number == 0) {
        if (overriding)
            QGuiApplication::restoreOverrideCursor();
        return;
    }
    if (overriding)
        QGuiApplication::changeOverrideCursor(ScreenPointer(number));
    else
        QGuiApplication::setOverrideCursor(ScreenPointer(number));
}

QCursor BusyPointerShape(int number)
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // The usual arrow, its tip at the hot spot.
    QPainterPath arrow;
    arrow.moveTo(1, 1);
    arrow.lineTo(1, 17);
    arrow.lineTo(5, 13);
    arrow.lineTo(8, 20);
    arrow.lineTo(10, 19);
    arrow.lineTo(7, 12);
    arrow.lineTo(12, 12);
    arrow.closeSubpath();
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::white);
    p.drawPath(arrow);
    // The ring of ten dots beside it; the lit dot walks round with the number.
    const QPointF centre(22.5, 22.5);
    for (int dot = 1; dot <= 10; ++dot) {
        // Dot 1 sits at -90°, the top of the ring, and each later dot is 36° further clockwise
        // because screen y grows downwards.
        const double angle = qDegreesToRadians(36.0 * (dot - 1) - 90.0);
        const QPointF at = centre + QPointF(7.0 * qCos(angle), 7.0 * qSin(angle));
        p.setPen(Qt::NoPen);
        p.setBrush(dot == number ? QColor(0, 0, 160) : QColor(170, 190, 230));
        // The lit dot is dark and larger, with a radius of 2.6 against 1.8 for the others.
        p.drawEllipse(at, dot == number ? 2.6 : 1.8, dot == number ? 2.6 : 1.8);
    }
    p.end();
    // The hot spot (1, 1) is the arrow's tip.
    return QCursor(pixmap, 1, 1);
}

TANIForm::TANIForm(QWidget *parent)
    : QWidget(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("ANIForm"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::blue);
    setPalette(pal);
    QFont bold = font();
    bold.setBold(true);
    setFont(bold);

    Player = new QWidget(this);
    Player->setObjectName(QStringLiteral("Player"));
    Player->setAutoFillBackground(true);
    QPalette teal = Player->palette();
    teal.setColor(QPalette::Window, QColor(0, 128, 128));
    Player->setPalette(teal);
    Player->setGeometry(0, 0, 335, 79);
    Player->hide();

    Cursortimer = new TThreadedTimer(this);
    Cursortimer->setObjectName(QStringLiteral("Cursortimer"));
    Cursortimer->SetInterval(100);
    Cursortimer->SetOnTimer([this] { CursorTimerTimer(); });

    resize(335, 79);
}

void TANIForm::CursorTimerTimer()
{
    // m_pointer starts at 0, so the first tick shows frame 1. After 10 it wraps to 1, never to 0,
    // so ticking never restores the default pointer.
    if (++m_pointer > 10)
        m_pointer = 1;
    SetScreenCursor(m_pointer);
    // Lets the new pointer appear while the caller is busy.
    QCoreApplication::processEvents();
}

void InitBusyCursorWindow()
{
    // Calling this twice frees the earlier window first.
    ReleaseBusyCursorWindow();
    ANIForm = new TANIForm();
    ANIForm->resize(ANIForm->Player->size());
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        ANIForm->move(screen->availableGeometry().center() - ANIForm->rect().center());
    for (int n = 1; n <= 10; ++n)
        SetScreenPointer(n, BusyPointerShape(n));
    SetScreenPointer(BlankPointer, QCursor(Qt::BlankCursor));
}

void ReleaseBusyCursorWindow()
{
    // QPointer is also nulled by the deletion itself; deleting a null pointer does nothing.
    delete ANIForm;
    ANIForm = nullptr;
}
