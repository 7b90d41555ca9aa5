#include "ui/widgets/KeyboardFocusRing.h"

#include "ui/widgets/FocusKeys.h"

#include <QApplication>
#include <QCheckBox>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>

#include <algorithm>

namespace {

constexpr int ringGap = 3; // between the control's edge and the ring's outer edge
constexpr qreal outerWidth = 2.0;
constexpr qreal innerWidth = 1.0;
constexpr int defaultRadius = 10;
constexpr int checkIndicatorRadius = 5; // the theme's check box indicator
const char *const ringName = "halvoranKeyboardFocusRing";

// The ring's light outer line and its dark inner line.
QColor outerColour()
{
    return QColor(0xd4, 0xce, 0xff);
}

QColor innerColour()
{
    return QColor(0x0b, 0x0b, 0x0e);
}

// The ring itself: a child of the focused control's parent, above it, blind to the mouse.
class RingWidget : public QWidget
{
public:
    explicit RingWidget(QWidget *parent)
        : QWidget(parent)
    {
        setObjectName(QString::fromLatin1(ringName));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
    }

    void setRadius(int radius)
    {
        m_radius = radius;
        update();
    }

protected:
    // The ring fills its own rectangle: the control grown by the gap, cut at the parent's edge,
    // so that where the parent has no room around the control the lines run over its edge.
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(Qt::NoBrush);
        const auto line = [&painter, this](const QColor &colour, qreal width, qreal inset) {
            const QRectF rect = QRectF(this->rect()).adjusted(inset, inset, -inset, -inset);
            const qreal radius = std::min(qreal(m_radius + ringGap) - inset,
                                          std::min(rect.width(), rect.height()) / 2.0);
            painter.setPen(QPen(colour, width));
            painter.drawRoundedRect(rect, radius, radius);
        };
        line(outerColour(), outerWidth, outerWidth / 2.0);
        line(innerColour(), innerWidth, outerWidth + innerWidth / 2.0);
    }

private:
    int m_radius = defaultRadius;
};

KeyboardFocusRing *installed = nullptr;

// What the ring goes round, in the parent's coordinates: the control, or for a check box what a
// click on it reaches, its indicator and label. A box laid out wider than those would be rung
// round empty room, with the ring's round end over the indicator.
QRect ringedArea(const QWidget *target)
{
    const auto *box = qobject_cast<const QCheckBox *>(target);
    if (!box)
        return target->geometry();
    QStyleOptionButton option;
    option.initFrom(box);
    option.text = box->text();
    option.icon = box->icon();
    option.iconSize = box->iconSize();
    const QRect reached = box->style()->subElementRect(QStyle::SE_CheckBoxClickRect, &option, box);
    return reached.isEmpty() ? target->geometry() : reached.translated(box->pos());
}

// The corner radius the ring follows: the control's own, else for a check box its indicator's,
// so that the ring's corners run round the indicator's.
int ringedRadius(const QWidget *target)
{
    bool named = false;
    const int radius = target->property(KeyboardFocusRing::radiusProperty).toInt(&named);
    if (named)
        return radius;
    return qobject_cast<const QCheckBox *>(target) ? checkIndicatorRadius : defaultRadius;
}

} // namespace

KeyboardFocusRing::KeyboardFocusRing()
    : QObject(qApp)
{
    watchFocusKeys();
    qApp->installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        if (focusKeyUnderway())
            m_keyboard = true;
        follow(m_keyboard ? now : nullptr);
    });
}

void KeyboardFocusRing::install()
{
    if (!installed && qApp)
        installed = new KeyboardFocusRing();
}

QWidget *KeyboardFocusRing::shownRing()
{
    return installed && installed->m_ring && installed->m_ring->isVisible()
               ? installed->m_ring.data()
               : nullptr;
}

bool KeyboardFocusRing::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        if (m_keyboard) {
            m_keyboard = false;
            follow(nullptr);
        }
        break;
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::ParentChange:
        if (watched == m_target)
            place();
        break;
    default:
        break;
    }
    return false;
}

void KeyboardFocusRing::follow(QWidget *target)
{
    // Pop-ups (menus, combo lists) show their own current item.
    if (target
        && (target->isWindow()
            || (target->window()->windowType() == Qt::Popup
                && !target->window()->property(ringsInPopupProperty).toBool())))
        target = nullptr;
    disconnect(m_targetGone);
    m_target = target;
    if (target)
        m_targetGone = connect(target, &QObject::destroyed, this, &KeyboardFocusRing::hideRing);
    place();
}

void KeyboardFocusRing::place()
{
    QWidget *target = m_target;
    QWidget *parent = target ? target->parentWidget() : nullptr;
    if (!parent || !target->isVisible()) {
        hideRing();
        return;
    }
    if (!m_ring || m_ring->parentWidget() != parent) {
        delete m_ring;
        m_ring = new RingWidget(parent);
    }
    const QRect wanted = ringedArea(target).adjusted(-ringGap, -ringGap, ringGap, ringGap);
    m_ring->setGeometry(wanted & parent->rect());
    static_cast<RingWidget *>(m_ring.data())->setRadius(ringedRadius(target));
    m_ring->raise();
    m_ring->show();
}

void KeyboardFocusRing::hideRing()
{
    if (m_ring)
        m_ring->hide();
}
