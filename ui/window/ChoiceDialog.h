#pragma once

#include <QString>
#include <QStringList>

class QMessageBox;
class QWidget;

// The window's small modal dialogs that refuse or confirm an action on an instance: a warning
// icon, a title, a body and a row of buttons on the right. GUI thread; both block until closed.

// Gives a stand-alone dialog the launcher's dark look: the window's palette and the dialog sheet.
void applyDialogLook(QWidget *dialog);

// A question with the buttons Yes and Cancel, Cancel the default, in the dark look with the
// theme's trash picture (both questions ask before something goes); not shown.
QMessageBox *makeQuestionBox(QWidget *parent, const QString &title, const QString &text);
// Asks it modally; true only when the answer is Yes.
bool askYesOrCancel(QWidget *parent, const QString &title, const QString &text);

// Returns the index of the button that closed the dialog, or -1 when it was closed another way
// (Escape, the close box). A button whose object name is "halvoranDanger" gets the danger look;
// names missing from objectNames are "halvoranSecondary". The button at defaultIndex, when it
// exists, is the default one and takes the focus.
int showChoiceDialog(QWidget *parent, const QString &title, const QString &body,
                     const QStringList &buttonTexts, const QStringList &objectNames,
                     int defaultIndex);

// showChoiceDialog with the single default button "OK".
void showInfoDialog(QWidget *parent, const QString &title, const QString &body);
