#pragma once
// Control routines of the translation library, on Qt's object tree and
// meta-objects.

#include <QString>

class QObject;
class QWidget;

// The first direct child widget of parent, in child order, whose objectName
// equals name ignoring case; null when parent is null or none matches.
// Grandchildren and separate windows parented to it are not searched.
QWidget *FindControlByName(const QWidget *parent, const QString &name);

// True when the class of obj or one of its base classes (the meta-object
// chain) has the name className, compared ignoring case.
bool InheritsFromClassName(const QObject *obj, const QString &className);
