/*
 * Shows a coloured pill with a dot and a line of text, and hides itself when there is nothing to
 * say. setState stores kind and text, shows the chip and calls updatePulse, which runs the dot's
 * animation only while it can be seen; show, hide and window state events ask it again.
 * letNameGiveWay may follow setState with a wording whose name can be shortened, and shownText
 * fits it to the current width at each paint.
 */
#include "ui/widgets/StatusChip.h"

#include "ui/logic/NameInSentence.h"
#include "ui/theme/Palette.h"
#include "ui/widgets/PlainToolTip.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>


namespace {

// What a crowded bar leaves a chip of work under way at least: room for a waiting task's words.
constexpr int keptWorkingWidth = 260;

bool pulses(StatusKind kind)
{
    return kind == StatusKind::Working || kind == StatusKind::Running;
}

} // namespace

StatusChip::StatusChip(QWidget *parent)
    : QWidget(parent)
    , m_mouse(this, {.hoverMs = 160})
{
    setFixedHeight(36);
    setCursor(Qt::PointingHandCursor);
    setupAnimation(m_pulse, this, 1400, QEasingCurve::Linear);
    m_pulse.animation.setStartValue(0.0);
    m_pulse.animation.setEndValue(1.0);
    m_pulse.animation.setLoopCount(-1);
    // Stays hidden until setState brings a visible kind with some text.
    hide();
}

StatusChip::~StatusChip() = default;

QColor StatusChip::kindColour(StatusKind kind)
{
    switch (kind) {
    case StatusKind::Working:
        return warningColor;
    case StatusKind::Running:
    case StatusKind::Done:
        return successColor;
    case StatusKind::Error:
        return errorColor;
    default:
        return accentLightColor;
    }
}

void StatusChip::setState(StatusKind kind, const QString &text)
{
    if (kind == StatusKind::Hidden || text.isEmpty()) {
        m_kind = StatusKind::Hidden;
        m_text.clear();
        m_sentence.clear();
        m_name.clear();
        m_nameless.clear();
        m_pulse.animation.stop();
        hide();
        return;
    }
    m_kind = kind;
    m_text = text;
    // These parts belong to the previous text, so letNameGiveWay has to be called again after each
    // setState.
    m_sentence.clear();
    m_name.clear();
    m_nameless.clear();
    setToolTip(plainToolTip(text));
    updateGeometry();
    // Must come before updatePulse, which refuses to start the animation on an invisible chip.
    show();
    updatePulse();
    update();
}

bool StatusChip::isPulsing() const
{
    return m_pulse.animation.state() == QAbstractAnimation::Running;
}

void StatusChip::updatePulse()
{
    if (!pulses(m_kind) || !isVisible() || window()->isMinimized()) {
        m_pulse.animation.stop();
        // Back to the start, so a resting chip does not keep a half-grown ring.
        m_pulse.value = 0;
    } else if (!isPulsing()) {
        // Started only when not already running, so a new text during the same work does not make
        // the pulse jump back.
        m_pulse.animation.start();
    }
}

void StatusChip::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The chip may have moved to another window while it was hidden.
    watchWindow();
    updatePulse();
}

void StatusChip::watchWindow()
{
    QWidget *top = window();
    if (top == m_watchedWindow)
        return;
    if (m_watchedWindow)
        m_watchedWindow->removeEventFilter(this);
    m_watchedWindow = top;
    top->installEventFilter(this);
}

bool StatusChip::eventFilter(QObject *watched, QEvent *event)
{
    // A minimised window can leave its children counted as visible, so its state change has to be
    // watched separately.
    if (watched == m_watchedWindow && event->type() == QEvent::WindowStateChange)
        updatePulse();
    return QWidget::eventFilter(watched, event);
}

void StatusChip::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    updatePulse();
}

QFont StatusChip::chipFont() const
{
    QFont chip = font();
    chip.setPixelSize(12);
    chip.setWeight(QFont::DemiBold);
    return chip;
}

QRectF StatusChip::textRect() const
{
    const QRectF r(0.5, 0.5, width() - 1, height() - 1);
    return QRectF(r.left() + 30, r.top(), r.width() - 44, r.height());
}

QSize StatusChip::sizeHint() const
{
    // The extra 51 pixels cover the borders and the 44 that textRect takes off: a text of 100
    // gives a width of 151 and a text room of 150 - 44 = 106.
    const int width = QFontMetrics(chipFont()).horizontalAdvance(m_text) + 51;
    return QSize(std::min(width, 330), 36);
}

void StatusChip::letNameGiveWay(const QString &sentence, const QString &name,
                                const QString &nameless)
{
    // Ignores parts that do not add up to the text on show, such as those of a state already
    // replaced.
    if (sentence.arg(name) != m_text)
        return;
    m_sentence = sentence;
    m_name = name;
    m_nameless = nameless;
    update();
}

QString StatusChip::shownText() const
{
    const int room = int(textRect().width());
    const QFontMetrics metrics(chipFont());
    const QString text =
        m_sentence.isEmpty()
            ? m_text
            : sentenceWithFittingName(m_sentence, m_name, m_nameless, chipFont(), room);
    // The last resort when even the shortened sentence is wider than the room.
    return metrics.elidedText(text, Qt::ElideRight, room);
}

void StatusChip::setKeepsRoomForWork(bool keeps)
{
    if (keeps == m_keepsRoomForWork)
        return;
    m_keepsRoomForWork = keeps;
    // The flag changes minimumSizeHint, which the layout reads again only after this call.
    updateGeometry();
}

QSize StatusChip::minimumSizeHint() const
{
    // A crowded bar may squeeze the chip down to its dot and a few letters; the text elides.
    // The words of work under way ("Waiting for Microsoft sign-in…") say why the buttons wait:
    // the bar's greeting and names elide first.
    const int squeezed =
        m_kind == StatusKind::Working && m_keepsRoomForWork ? keptWorkingWidth : 96;
    // The chip's own width is the upper limit: one that needs 91 asks for 91, while one that needs
    // 330 may shrink to 96, or to 260 when room is kept for work.
    return QSize(std::min(sizeHint().width(), squeezed), 36);
}

void StatusChip::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onClick)
        onClick();
    QWidget::mouseReleaseEvent(event);
}

void StatusChip::paintEvent(QPaintEvent *)
{
    if (m_kind == StatusKind::Hidden)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor colour = kindColour(m_kind);
    const double hover = m_mouse.hover.value;
    // The half-pixel inset puts the one-pixel outline exactly on whole pixels.
    const QRectF r(0.5, 0.5, width() - 1, height() - 1);

    painter.setPen(QPen(withAlpha(colour, int(80 + 50 * hover)), 1));
    painter.setBrush(withAlpha(colour, int(22 + 14 * hover)));
    painter.drawRoundedRect(r, r.height() / 2, r.height() / 2);

    const QPointF dot(r.left() + 17, r.center().y());
    painter.setPen(Qt::NoPen);
    // The ring grows from radius 4 to 9 as its alpha falls from 110 to 0; halfway it is 6.5 and
    // 55. It is drawn first so the solid dot stays on top.
    if (pulses(m_kind)) {
        const double pulse = m_pulse.value;
        painter.setBrush(withAlpha(colour, int((1 - pulse) * 110)));
        painter.drawEllipse(dot, 4 + 5 * pulse, 4 + 5 * pulse);
    }
    painter.setBrush(colour);
    painter.drawEllipse(dot, 4, 4);

    const QFont font = chipFont();
    painter.setFont(font);
    painter.setPen(mixColor(colour, Qt::white, 0.72));
    painter.drawText(textRect(), Qt::AlignLeft | Qt::AlignVCenter, shownText());
}

