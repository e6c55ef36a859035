/*
 * Builds the fixed-size axis-scaling dialog: six number edits in two rows, current in amperes with
 * one decimal above voltage in volts with two, with Cancel and OK in a column at the right. The
 * constructor centres the frame on the primary screen's work area. PlaceAt later moves it beside a
 * click on an axis, using the screen under the mouse and leaving the arithmetic to
 * AxisDialogPosition. The translator is created last, after the named controls, and gets the
 * language manager only when ZnTranslator exists.
 */
#include "tfoaxissetup.h"

#include "numberedit.h"
#include "okcancelbuttons.h"
#include "qvpolyglotmanager.h"
#include "windowplacement.h"
#include "windowstacking.h"
#include "znlib_translator.h"

#include <QGuiApplication>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

// QPointer turns null by itself once the dialog is deleted.
QPointer<TFoAxisSetup> FoAxisSetup;

namespace {

// Returns a TNumberEdit typed as QDoubleSpinBox, showing e.g. "12.5 A" with one decimal. The
// ignored horizontal size policy lets the grid's column stretch decide the width, never below 60
// pixels.
QDoubleSpinBox *NumberEdit(QWidget *parent, const char *name, int decimals, const QString &unit)
{
    auto *edit = new TNumberEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setDecimals(decimals);
    // The dialog takes any value; checking minimum against maximum is not its matter.
    edit->setRange(-1e7, 1e7);
    edit->setSuffix(QLatin1Char(' ') + unit);
    // Without arrows, values are only typed.
    edit->setButtonSymbols(QAbstractSpinBox::NoButtons);
    edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    edit->setMinimumWidth(60);
    edit->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    return edit;
}

// Right-aligned so each caption sits against the edit to its right; the buddy links it to that
// edit.
QLabel *Caption(QWidget *parent, const char *name, const QString &text, QWidget *buddy)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setBuddy(buddy);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

} // namespace

// Customised hints with only a title hint leave the frame without its usual buttons;
// DropMinimiseAndMaximise is applied as well.
TFoAxisSetup::TFoAxisSetup(QWidget *parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("FoAxisSetup"));
    setWindowTitle(QStringLiteral("Achsenskalen einstellen"));

    const QString amps = QStringLiteral("A");
    const QString volts = QStringLiteral("V");
    editimax = NumberEdit(this, "editimax", 1, amps);
    editIticks = NumberEdit(this, "editIticks", 1, amps);
    EditImin = NumberEdit(this, "EditImin", 1, amps);
    EditUMax = NumberEdit(this, "EditUMax", 2, volts);
    EditUTicks = NumberEdit(this, "EditUTicks", 2, volts);
    EditUmin = NumberEdit(this, "EditUmin", 2, volts);
    // BitBtn1 and BitBtn2 must be set here, before the grid and the tab order use them.
    CreateOkCancelButtons(this, BitBtn1, BitBtn2);

    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(6, 6, 6, 6);
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(6);
    grid->addWidget(Caption(this, "LabelImax", QStringLiteral("I - Max"), editimax), 0, 0);
    grid->addWidget(editimax, 0, 1);
    grid->addWidget(Caption(this, "LabelITicks", QStringLiteral("Ticks"), editIticks), 0, 2);
    grid->addWidget(editIticks, 0, 3);
    grid->addWidget(Caption(this, "LabelImin", QStringLiteral("Min"), EditImin), 0, 4);
    grid->addWidget(EditImin, 0, 5);
    grid->addWidget(Caption(this, "LabelUMax", QStringLiteral("U - Max"), EditUMax), 1, 0);
    grid->addWidget(EditUMax, 1, 1);
    grid->addWidget(Caption(this, "LabelUTicks", QStringLiteral("Ticks"), EditUTicks), 1, 2);
    grid->addWidget(EditUTicks, 1, 3);
    grid->addWidget(Caption(this, "LabelUmin", QStringLiteral("Min"), EditUmin), 1, 4);
    grid->addWidget(EditUmin, 1, 5);
    // Columns 1, 3 and 5 hold the edits; equal stretch gives them equal shares of the spare width,
    // while captions and buttons keep their natural widths.
    for (int column : {1, 3, 5})
        grid->setColumnStretch(column, 1);
    // Cancel above OK, at the right.
    grid->addWidget(BitBtn2, 0, 6);
    grid->addWidget(BitBtn1, 1, 6);
    // Tab goes across the current row, then the voltage row, then OK before Cancel, although
    // Cancel is drawn above OK.
    setTabOrder(editimax, editIticks);
    setTabOrder(editIticks, EditImin);
    setTabOrder(EditImin, EditUMax);
    setTabOrder(EditUMax, EditUTicks);
    setTabOrder(EditUTicks, EditUmin);
    setTabOrder(EditUmin, BitBtn1);
    setTabOrder(BitBtn1, BitBtn2);
    // This is the client size; PlaceFrame adds the window frame.
    setFixedSize(480, 86);
    DropMinimiseAndMaximise(this);
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QPoint centre = screen->availableGeometry().center();
        // PlaceFrame hands the frame margins to the lambda. With a client of 480 by 86 and margins
        // of 8, 31, 8, 8, the outer rectangle is 496 by 125, centred on the work area's centre.
        PlaceFrame(this, [centre, client = size()](const QMargins &frame) {
            QRect outer(QPoint(), client.grownBy(frame));
            outer.moveCenter(centre);
            return outer;
        });
    }

    qvPolyglotTranslator = new TqvPolyglotTranslator(this);
    qvPolyglotTranslator->setObjectName(QStringLiteral("qvPolyglotTranslator"));
    if (ZnTranslator)
        qvPolyglotTranslator->SetManager(ZnTranslator->LangManager);
    qvPolyglotTranslator->Loaded();
}

void TFoAxisSetup::PlaceAt(QChar axis, const QPoint &mouse)
{
    // screenAt is null when the mouse lies on no screen; the primary screen follows. If neither
    // exists, a 65536-pixel square from the origin is used, so mostly only the left and top clamps
    // act. The full screen geometry is used here, not the work area.
    const QScreen *screen = QGuiApplication::screenAt(mouse);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect screenRect = screen ? screen->geometry() : QRect(0, 0, 1 << 16, 1 << 16);
    // The frame's height counts for the bottom edge and the clamps.
    PlaceFrame(this, [axis, mouse, screenRect, client = size()](const QMargins &frame) {
        const QSize outer = client.grownBy(frame);
        return QRect(AxisDialogPosition(axis, mouse, outer, screenRect), outer);
    });
}

// Example: screen 0,0,1920,1080, dialog 496 by 125, 'U' click at 1900,50. Left 1880 is lowered to
// 1424; top 30−125=−95 is raised to 0, giving 1424,0. Because the far-edge clamp comes last, a
// dialog larger than the screen is aligned to the right or bottom and starts before the near edge.
QPoint AxisDialogPosition(QChar axis, const QPoint &mouse, const QSize &dialog, const QRect &screen)
{
    int left = mouse.x() - 20;
    if (left < screen.left())
        left = screen.left();
    if (left + dialog.width() > screen.left() + screen.width())
        left = screen.left() + screen.width() - dialog.width();
    int top = mouse.y() - 20;
    // Only an upper-case 'U' puts the dialog above the click; every other character, 'I' included,
    // gets the 'I' placement.
    if (axis == u'U')
        top -= dialog.height();
    if (top < screen.top())
        top = screen.top();
    if (top + dialog.height() > screen.top() + screen.height())
        top = screen.top() + screen.height() - dialog.height();
    return QPoint(left, top);
}
