/*
 * Draws a segmented bar and turns mouse and keyboard input into a change of the current tab. All
 * tab geometry comes from one list of edges that relayout() fills: tabRect() reads it, and hit
 * testing, painting and the slide go through tabRect(). Clicks and keys both end in pick(), which
 * restarts the slide and then reports to the owner. Painting blends between the rectangle of the
 * tab being left and that of the current one by the animated value.
 */
#include "ui/widgets/PillTabs.h"

#include "ui/theme/Palette.h"
#include "ui/widgets/FocusKeys.h"
#include "ui/widgets/KeyboardFocusRing.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>


PillTabs::PillTabs(const QStringList &labels, QWidget *parent)
    : QWidget(parent)
    , labels(labels)
{
    setFixedHeight(40);
    setCursor(Qt::PointingHandCursor);
    setMouseTracking(true);
    // One stop for the whole bar, and none on a click, as a tab bar.
    setFocusPolicy(Qt::TabFocus);
    setProperty(KeyboardFocusRing::radiusProperty, 20);
    setupAnimation(m_slide, this, 260, QEasingCurve::OutCubic);
    relayout();
}

PillTabs::~PillTabs() = default;

QFont PillTabs::tabFont() const
{
    QFont tab = font();
    tab.setPixelSize(13);
    tab.setWeight(QFont::DemiBold);
    return tab;
}

QString PillTabs::labelText(int index) const
{
    if (index == hidden || index < 0 || index >= labels.size())
        return QString();
    // A negative count, or a counts list shorter than labels, leaves the bare label.
    if (index < counts.size() && counts.at(index) >= 0)
        return labels.at(index) + QStringLiteral("  ") + QString::number(counts.at(index));
    return labels.at(index);
}

// Keeps one more edge than there are labels, tab i lying between edges i and i + 1. Texts 40 and
// 60 px wide give edges 4, 76 and 168 and a bar 172 px wide. A hidden tab repeats the edge before
// it, so indexes still match labels.
void PillTabs::relayout()
{
    const QFontMetricsF metrics(tabFont());
    m_edges.clear();
    double x = 4;
    m_edges.append(x);
    for (int i = 0; i < labels.size(); ++i) {
        if (i != hidden)
            x += metrics.horizontalAdvance(labelText(i)) + 32;
        m_edges.append(x);
    }
    setFixedWidth(int(x + 4));
}

QSize PillTabs::sizeHint() const
{
    return QSize(int(m_edges.last() + 4), 40);
}

QRectF PillTabs::tabRect(int index) const
{
    if (index < 0 || index + 1 >= m_edges.size())
        return QRectF();
    return QRectF(m_edges.at(index), 4, m_edges.at(index + 1) - m_edges.at(index), 32);
}

// Neighbours share an edge and QRectF::contains() counts edges as inside, so a point exactly on
// one goes to the left tab. The margins around the tabs give -1, which pick() ignores.
int PillTabs::tabAt(const QPointF &point) const
{
    for (int i = 0; i < labels.size(); ++i) {
        if (tabRect(i).contains(point))
            return i;
    }
    return -1;
}

void PillTabs::setCurrentWithoutAnimation(int index)
{
    current = index;
    // At value 1 paintEvent() puts the pill on the target, even if relayout() later moves the tab
    // and m_from keeps the older rectangle.
    m_slide.animation.stop();
    m_slide.value = 1;
    m_from = tabRect(index);
    update();
}

// Remembers the last shown tab it passed, so running out of tabs returns the farthest one reached.
// With tab 0 current and tab 1 hidden, one step right skips 1 and returns 2, or 0 if there is no
// tab 2.
int PillTabs::shownTabBeside(int steps) const
{
    const int step = steps < 0 ? -1 : 1;
    int found = current;
    for (int i = current + step; steps != 0 && i >= 0 && i < labels.size(); i += step) {
        if (i == hidden)
            continue;
        found = i;
        steps -= step;
    }
    return found;
}

void PillTabs::keyPressEvent(QKeyEvent *event)
{
    // More steps than the bar can hold, so Home and End run on to the last shown tab on their
    // side.
    const int farthest = int(labels.size());
    switch (event->key()) {
    case Qt::Key_Left:
        pick(shownTabBeside(-1));
        return;
    case Qt::Key_Right:
        pick(shownTabBeside(1));
        return;
    case Qt::Key_Home:
        pick(shownTabBeside(-farthest));
        return;
    case Qt::Key_End:
        pick(shownTabBeside(farthest));
        return;
    default:
        break;
    }
    // The arrows already picked; the keys that choose leave the current tab as it is.
    if (isActivationKey(event))
        return;
    QWidget::keyPressEvent(event);
}

void PillTabs::mousePressEvent(QMouseEvent *event)
{
    // A hidden tab has zero width, so it contains no point and cannot be picked.
    pick(tabAt(event->position()));
}

void PillTabs::pick(int index)
{
    if (index < 0 || index == current)
        return;
    // Read before current changes, as the slide starts from the tab being left.
    m_from = tabRect(current);
    current = index;
    m_slide.animation.stop();
    m_slide.value = 0;
    animateTo(m_slide, 1);
    update();
    // Called last, so an owner that reads the bar in the callback finds the new tab already set.
    if (onChanged)
        onChanged(index);
}

void PillTabs::mouseMoveEvent(QMouseEvent *event)
{
    const int index = tabAt(event->position());
    if (index != m_hovered) {
        m_hovered = index;
        update();
    }
}

void PillTabs::leaveEvent(QEvent *event)
{
    m_hovered = -1;
    update();
    QWidget::leaveEvent(event);
}

void PillTabs::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF r(0.5, 0.5, width() - 1, height() - 1);
    painter.setPen(QPen(QColor(255, 255, 255, 16), 1));
    painter.setBrush(QColor(255, 255, 255, 6));
    painter.drawRoundedRect(r, r.height() / 2, r.height() / 2);

    const QRectF target = tabRect(current);
    QRectF pill = target;
    // Until m_from is first set the pill simply stands on its tab. Halfway from x 4, width 72 to x
    // 76, width 92 it is at x 40, width 82.
    if (!m_from.isNull()) {
        const double t = m_slide.value;
        pill = QRectF(m_from.x() + (target.x() - m_from.x()) * t, target.y(),
                      m_from.width() + (target.width() - m_from.width()) * t, target.height());
    }

    if (m_hovered >= 0 && m_hovered != current) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(255, 255, 255, 10));
        painter.drawRoundedRect(tabRect(m_hovered), 16, 16);
    }

    // A pill without width, as on a hidden current tab, is not valid and is not drawn.
    if (pill.isValid()) {
        painter.setPen(QPen(withAlpha(accentLightColor, 90), 1));
        painter.setBrush(withAlpha(accentColor, 58));
        painter.drawRoundedRect(pill, pill.height() / 2, pill.height() / 2);
    }

    painter.setFont(tabFont());
    for (int i = 0; i < labels.size(); ++i) {
        painter.setPen(i == current ? QColor(0xc4, 0xbc, 0xff) : i == m_hovered ? textColor : mutedTextColor);
        painter.drawText(tabRect(i), Qt::AlignCenter, labelText(i));
    }
}

