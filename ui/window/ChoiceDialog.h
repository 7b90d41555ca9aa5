#pragma once

#include <QString>
#include <QStringList>

class QWidget;

// The window's small modal dialogs that refuse or confirm an action on an instance: a warning
// icon, a title, a body and a row of buttons on the right. GUI thread; both block until closed.

// Returns the index of the button that closed the dialog, or -1 when it was closed another way
// (Escape, the close box). A button whose object name is "halvoranDanger" gets the danger look;
// names missing from objectNames are "halvoranSecondary". The button at defaultIndex, when it
// exists, is the default one and takes the focus.
int showChoiceDialog(QWidget *parent, const QString &title, const QString &body,
                     const QStringList &buttonTexts, const QStringList &objectNames,
                     int defaultIndex);

// showChoiceDialog with the single default button "OK".
void showInfoDialog(QWidget *parent, const QString &title, const QString &body);
