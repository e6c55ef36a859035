// A unit of the instrument layer with a widget: the layer has none, so this
// must not compile.
#include "vk431state.h"

#include <QWidget>

QWidget *ShowState()
{
    return new QWidget;
}
