#include "ui/widgets/FocusKeys.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QTimer>

namespace {

// The focus changes, if at all, while the key is delivered: the flag is up from the key's press
// until the next turn of the event loop, or until a mouse press delivered in the same turn. A
// button clicks on an activation key's press or its release, so that flag is up for both.
class FocusKeyWatch : public QObject
{
public:
    using QObject::QObject;

    bool underway = false;
    bool activating = false;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
            // A key nobody takes goes on to the parents and passes here again.
            if (!underway && isFocusMoveKey(static_cast<QKeyEvent *>(event)->key())) {
                underway = true;
                QTimer::singleShot(0, this, [this] { underway = false; });
            }
            raiseActivating(static_cast<QKeyEvent *>(event));
            break;
        case QEvent::KeyRelease:
            raiseActivating(static_cast<QKeyEvent *>(event));
            break;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            underway = false;
            activating = false;
            break;
        case QEvent::MouseButtonRelease:
            activating = false;
            break;
        default:
            break;
        }
        return false;
    }

private:
    void raiseActivating(const QKeyEvent *event)
    {
        if (activating || !isActivationKey(event))
            return;
        activating = true;
        QTimer::singleShot(0, this, [this] { activating = false; });
    }
};

FocusKeyWatch *watch = nullptr;

} // namespace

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

void watchFocusKeys()
{
    if (watch || !QCoreApplication::instance())
        return;
    watch = new FocusKeyWatch(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(watch);
}

bool focusKeyUnderway()
{
    return watch && watch->underway;
}

bool activationKeyUnderway()
{
    return watch && watch->activating;
}
