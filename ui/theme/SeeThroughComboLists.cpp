#include "ui/theme/SeeThroughComboLists.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QEvent>

SeeThroughComboLists::SeeThroughComboLists(QObject *application)
    : QObject(application)
{
}

void SeeThroughComboLists::installOnce()
{
    if (qApp->findChild<SeeThroughComboLists *>(QString(), Qt::FindDirectChildrenOnly))
        return;
    qApp->installEventFilter(new SeeThroughComboLists(qApp));
}

bool SeeThroughComboLists::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::Show)
        return false;
    auto *box = qobject_cast<QComboBox *>(watched);
    if (!box)
        return false;
    // The list's window takes its alpha when it is made, on its first opening: a box is shown
    // before that, and its list window exists from here on.
    QWidget *listWindow = box->view()->window();
    if (listWindow != box->window() && !listWindow->testAttribute(Qt::WA_TranslucentBackground))
        listWindow->setAttribute(Qt::WA_TranslucentBackground);
    return false;
}
