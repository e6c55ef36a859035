/*
 * Looks up a widget by name among a widget's direct children, and a class name along an object's
 * meta-object chain; both lookups ignore letter case.
 */
#include "qvctrlutils.h"

#include <QMetaObject>
#include <QWidget>

QWidget *FindControlByName(const QWidget *parent, const QString &name)
{
    if (!parent)
        return nullptr;
    for (QObject *child : parent->children()) {
        if (!child->isWidgetType())
            continue;
        auto *widget = static_cast<QWidget *>(child);
        // Separate windows such as dialogs are skipped even when they are parented here.
        if (widget->isWindow())
            continue;
        if (widget->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return widget;
    }
    return nullptr;
}

bool InheritsFromClassName(const QObject *obj, const QString &className)
{
    if (!obj)
        return false;
    // Walks from the object's own class up through each base class until superClass returns null.
    for (const QMetaObject *mo = obj->metaObject(); mo; mo = mo->superClass())
        if (QString::fromLatin1(mo->className()).compare(className, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}
