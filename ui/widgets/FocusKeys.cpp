#include "ui/widgets/FocusKeys.h"

#include <QKeyEvent>

bool isActivationKey(const QKeyEvent *event)
{
    if (event->modifiers() & ~Qt::KeypadModifier)
        return false;
    const int key = event->key();
    return key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter;
}

bool clickOnActivationKey(const QKeyEvent *event, const std::function<void()> &click)
{
    if (!click || !isActivationKey(event))
        return false;
    click();
    return true;
}

bool isFocusMoveKey(int key)
{
    switch (key) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
        return true;
    default:
        return false;
    }
}
