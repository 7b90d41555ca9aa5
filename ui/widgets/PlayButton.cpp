/*
 * Paints a large button with a separate drop-down zone and runs its hover, press and light sweep
 * effects. Input handlers move animated values or call out; the resulting state is gathered in a
 * Look, which paintEvent() compares with the one last painted. The picture is composed of a body
 * layer, the band of light and a marks layer, so a frame of the sweep alone reuses both layers.
 * The first body is started when the button is polished and taken by a paint with the same look.
 * m_shine runs from 0 to 1 during a sweep and is negative otherwise.
 */
#include "ui/widgets/PlayButton.h"

#include "ui/theme/IconCache.h"
#include "ui/theme/Palette.h"
#include "ui/widgets/FocusInPlace.h"
#include "ui/widgets/KeyboardFocusRing.h"
#include "ui/widgets/paint/PaintBands.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

constexpr double cornerRadius = 18;
constexpr int chevronWidth = 52;

// The margins are 10 px at the sides, 6 above and 14 below, where the glow spreads. At 340 x 92
// the pill is 320 x 72 at (10, 6).
QRect pillIn(QSize size)
{
    return QRect(10, 6, size.width() - 20, size.height() - 20);
}

// Shares its right edge with the pill: at 340 px wide it starts at x 278 and ends where the pill
// does.
QRect chevronIn(QSize size)
{
    return QRect(size.width() - 10 - chevronWidth, 6, chevronWidth, size.height() - 20);
}

// Sized in device pixels but painted in the widget's own coordinates, thanks to the device ratio:
// 340 x 92 at ratio 1.5 makes an image of 510 x 138. The fill is needed because a new QImage has
// undefined contents.
QImage emptyLayer(QSize size, double deviceRatio)
{
    QImage layer((QSizeF(size) * deviceRatio).toSize(), QImage::Format_ARGB32_Premultiplied);
    layer.setDevicePixelRatio(deviceRatio);
    layer.fill(Qt::transparent);
    return layer;
}

} // namespace

PlayButton::PlayButton(QWidget *parent)
    : QPushButton(parent)
{
    setAccessibleName(QPushButton::tr("Play"));
    setAccessibleDescription(QPushButton::tr("Start Minecraft with Halvoran"));
    setToolTip(QPushButton::tr("Play"));
    setCursor(Qt::PointingHandCursor);
    setFixedSize(340, 92);
    setProperty(KeyboardFocusRing::radiusProperty, int(cornerRadius));
    // Without tracking, moves arrive only while a mouse button is held, and the chevron would not
    // light up under a hovering pointer.
    setMouseTracking(true);

    setupAnimation(m_hover, this, 220, QEasingCurve::OutCubic);
    setupAnimation(m_press, this, 120, QEasingCurve::OutCubic);
    setupAnimation(m_chevronHover, this, 140, QEasingCurve::OutCubic);

    m_shineAnimation.setDuration(1000);
    m_shineAnimation.setStartValue(0.0);
    m_shineAnimation.setEndValue(1.0);
    m_shineAnimation.setEasingCurve(QEasingCurve::InOutCubic);
    connect(&m_shineAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_shine = value.toDouble();
        update();
    });
    connect(&m_shineAnimation, &QVariantAnimation::finished, this, [this] {
        // The last animated value is 1, at which paintShine() still draws, so the band has to be
        // switched off here.
        m_shine = -1.0;
        update();
    });

    m_shineTimer.setInterval(7000);
    connect(&m_shineTimer, &QTimer::timeout, this, &PlayButton::shineTick);
    m_shineTimer.start();
}

PlayButton::~PlayButton() = default;

void PlayButton::setRunning(bool running)
{
    // Kept apart from the enabled state, so that painting can tell a running button from one that
    // is merely disabled; their fill and label differ.
    m_running = running;
    setAccessibleName(running ? QPushButton::tr("Running") : QPushButton::tr("Play"));
    // The home page must not scroll to the control after it.
    setEnabledInPlace(this, !running);
    update();
}

void PlayButton::shineTick()
{
    // A sweep that would go unseen is skipped, not postponed: the timer keeps running and the next
    // tick asks again.
    if (!isVisible() || !isEnabled() || m_running)
        return;
    if (QGuiApplication::applicationState() != Qt::ApplicationActive || !window()->isActiveWindow()
        || window()->isMinimized())
        return;
    // Entering the button with the pointer may have started a sweep already; it is left to finish.
    if (m_shineAnimation.state() == QAbstractAnimation::Running)
        return;
    m_shineAnimation.start();
}

QRect PlayButton::pillRect() const
{
    return pillIn(size());
}

QRect PlayButton::chevronRect() const
{
    if (!onChevron)
        return QRect();
    return chevronIn(size());
}

bool PlayButton::event(QEvent *event)
{
    if (event->type() == QEvent::Polish)
        prepareBody();
    // A disabled button gets no press handlers, yet the chevron must still open the switcher.
    if (!isEnabled() && event->type() == QEvent::MouseButtonPress) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        // The rectangle is empty without onChevron, so a hit also proves that the callback is set
        // and can be called unchecked. mousePressEvent() relies on the same rule.
        if (chevronRect().contains(mouse->position().toPoint())) {
            onChevron();
            return true;
        }
    }
    return QPushButton::event(event);
}

void PlayButton::keyPressEvent(QKeyEvent *event)
{
    const bool dropDown = (event->key() == Qt::Key_F4 && event->modifiers() == Qt::NoModifier)
                          || (event->key() == Qt::Key_Down && event->modifiers() == Qt::AltModifier);
    if (dropDown && onChevron) {
        onChevron();
        return;
    }
    QPushButton::keyPressEvent(event);
}

void PlayButton::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && chevronRect().contains(event->position().toPoint())) {
        onChevron();
        // Skipping the base class keeps a chevron press from pushing the button down or leading to
        // clicked.
        return;
    }
    animateTo(m_press, 1);
    QPushButton::mousePressEvent(event);
}

void PlayButton::mouseReleaseEvent(QMouseEvent *event)
{
    animateTo(m_press, 0);
    QPushButton::mouseReleaseEvent(event);
}

void PlayButton::mouseMoveEvent(QMouseEvent *event)
{
    animateTo(m_chevronHover, chevronRect().contains(event->position().toPoint()) ? 1 : 0);
    QPushButton::mouseMoveEvent(event);
}

void PlayButton::enterEvent(QEnterEvent *event)
{
    animateTo(m_hover, 1);
    if (isEnabled() && m_shineAnimation.state() != QAbstractAnimation::Running)
        m_shineAnimation.start();
    QPushButton::enterEvent(event);
}

void PlayButton::leaveEvent(QEvent *event)
{
    animateTo(m_hover, 0);
    animateTo(m_chevronHover, 0);
    QPushButton::leaveEvent(event);
}

// The base class asks this on press and on release, so neither the margin around the pill nor the
// chevron leads to clicked, even when a press that began on the pill is released there.
bool PlayButton::hitButton(const QPoint &pos) const
{
    return pillRect().contains(pos) && !chevronRect().contains(pos);
}

// Copies every input of the body layer, so that bodyLayer() can paint without touching the widget.
// Anything new that changes the body has to be added to Look, or the cached layer would stay as it
// was.
PlayButton::Look PlayButton::look(double deviceRatio) const
{
    return {size(),  deviceRatio,  m_hover.value, m_press.value, m_chevronHover.value,
            m_running, isEnabled(), bool(onChevron)};
}

void PlayButton::prepareBody()
{
    const Look now = look(devicePixelRatioF());
    // The look is captured by value, so the painting reads nothing from the button when it runs.
    m_preparedBody.start(now, [now] { return bodyLayer(now); });
}

void PlayButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const double deviceRatio = paintedDeviceRatio(painter);
    const PictureKey key{look(deviceRatio), subtitle, font()};
    // A new subtitle or font redraws the marks but keeps the body, which is replaced only when the
    // look differs. Without a prepared body the layer is painted here.
    if (m_pictureKey != key) {
        if (!m_pictureKey || m_pictureKey->look != key.look) {
            std::optional<QImage> prepared = m_preparedBody.take(key.look);
            m_body = prepared ? *std::move(prepared) : bodyLayer(key.look);
        }
        m_pictureKey = key;
        m_marks = marksLayer(key.look);
        m_picture = QImage(m_body.size(), QImage::Format_ARGB32_Premultiplied);
        m_picture.setDevicePixelRatio(deviceRatio);
        // An empty optional differs from every m_shine, so the new picture, whose pixels are still
        // undefined, is sure to be composed below.
        m_pictureShine.reset();
    }
    if (m_pictureShine != m_shine) {
        m_pictureShine = m_shine;
        QPainter picture(&m_picture);
        paintInBands(picture, QRectF(rect()), [&] {
            // Source replaces the old pixels, transparent ones included; blending the body over
            // them would leave the previous band showing through around its translucent parts.
            picture.setCompositionMode(QPainter::CompositionMode_Source);
            picture.drawImage(QPointF(0, 0), m_body);
            picture.setCompositionMode(QPainter::CompositionMode_SourceOver);
            paintShine(picture, key.look, m_shine);
            picture.drawImage(QPointF(0, 0), m_marks);
        });
    }
    painter.drawImage(QPointF(0, 0), m_picture);
}

QImage PlayButton::bodyLayer(const Look &look)
{
    QImage layer = emptyLayer(look.size, look.deviceRatio);
    QPainter painter(&layer);
    paintInBands(painter, QRectF(QPointF(0, 0), look.size), [&] { paintBody(painter, look); });
    return layer;
}

// Scales the painter about the pill's centre, so a full press shrinks 320 px to 312 without moving
// it. The transform stays on the painter: a caller that goes on to draw something unscaled, or
// calls this again, must save and restore around it.
QRectF PlayButton::placePill(QPainter &painter, const Look &look)
{
    painter.setRenderHint(QPainter::Antialiasing);
    QRectF pill = pillIn(look.size);
    const QPointF centre = pill.center();
    const double scale = 1 - 0.025 * look.press;
    painter.translate(centre);
    painter.scale(scale, scale);
    painter.translate(-centre);
    if (look.normal())
        pill.translate(0, -2 * look.hover);
    return pill;
}

void PlayButton::paintBody(QPainter &painter, const Look &look)
{
    const QRectF pill = placePill(painter, look);
    const double hover = look.hover;
    QPainterPath path;
    path.addRoundedRect(pill, cornerRadius, cornerRadius);
    if (!look.normal()) {
        painter.fillPath(path, look.running ? QColor(46, 48, 56, 240) : QColor(18, 19, 24, 230));
        painter.strokePath(path, QPen(look.running ? QColor(255, 255, 255, 30) : QColor(255, 255, 255, 24), 1));
        return;
    }

    painter.setPen(Qt::NoPen);
    // Seven stacked shapes, largest and faintest first, build the glow. At rest the outermost has
    // alpha 4 and the innermost 17; fully hovered the innermost has 33. The largest reaches 8 px
    // past each side and ends at y 91, just inside the 92 px height.
    for (int k = 7; k >= 1; --k) {
        const double g = k / 7.0;
        const QRectF layer(pill.left() - 8 * g, pill.top() + 5 - 2 * g, pill.width() + 16 * g,
                           pill.height() + 12 * g - 2);
        painter.setBrush(withAlpha(accentColor, int((1 - g) * (16 + 18 * hover)) + 4));
        painter.drawRoundedRect(layer, cornerRadius + 7 * g, cornerRadius + 7 * g);
    }

    QLinearGradient fill(pill.topLeft(), pill.bottomRight());
    fill.setColorAt(0, mixColor(accentColor, Qt::white, 0.07 * hover));
    fill.setColorAt(1, mixColor(mixColor(accentColor, accentLightColor, 0.8), Qt::white, 0.07 * hover));
    painter.fillPath(path, fill);

    painter.setClipPath(path, Qt::IntersectClip); // within the band being painted
    // White that fades out at half the pill's height; below that the gradient stays transparent.
    QLinearGradient gloss(pill.topLeft(), pill.bottomLeft());
    gloss.setColorAt(0, QColor(255, 255, 255, 50));
    gloss.setColorAt(0.5, QColor(255, 255, 255, 0));
    painter.fillRect(pill, gloss);
    if (look.chevron) {
        QRectF chevron = chevronIn(look.size);
        // chevronIn() knows nothing of the hover lift, so the zone is moved up with the pill. The
        // clip set above rounds its right corners.
        chevron.moveTop(pill.top());
        painter.fillRect(chevron, QColor(255, 255, 255, int(8 + 26 * look.chevronHover)));
    }
}

void PlayButton::paintShine(QPainter &painter, const Look &look, double shine)
{
    if (shine < 0 || !look.normal())
        return;
    // The marks are drawn next with the same painter and already contain the press scale, so
    // neither the transform nor the clip may outlast this call.
    painter.save();
    const QRectF pill = placePill(painter, look);
    QPainterPath path;
    path.addRoundedRect(pill, cornerRadius, cornerRadius);
    painter.setClipPath(path, Qt::IntersectClip);
    // For the resting pill s runs from -80 to 420, starting 90 px before the left edge and ending
    // 90 px past the right one. The gradient's two ends also differ in height, which makes the
    // band slant.
    const double s = (pill.left() - 90) + (pill.width() + 180) * shine;
    QLinearGradient band(QPointF(s - 60, pill.top()), QPointF(s + 10, pill.bottom()));
    band.setColorAt(0, QColor(255, 255, 255, 0));
    band.setColorAt(0.5, QColor(255, 255, 255, 75));
    band.setColorAt(1, QColor(255, 255, 255, 0));
    painter.fillRect(pill, band);
    painter.restore();
}

QImage PlayButton::marksLayer(const Look &look) const
{
    QImage layer = emptyLayer(look.size, look.deviceRatio);
    QPainter painter(&layer);
    const bool normal = look.normal();
    // Only the outline reaches the engine's span limit; the chevron and the label are small and
    // painted once.
    if (normal) {
        paintInBands(painter, QRectF(rect()), [&] {
            // Restored after each run, so that the placePill() below does not add the press scale
            // a second time.
            painter.save();
            QPainterPath path;
            path.addRoundedRect(placePill(painter, look), cornerRadius, cornerRadius);
            painter.strokePath(path, QPen(QColor(255, 255, 255, 44), 1));
            painter.restore();
        });
    }
    const QRectF pill = placePill(painter, look);
    if (look.chevron) {
        QRectF chevron = chevronIn(look.size);
        chevron.moveTop(pill.top());
        painter.setPen(QPen(normal ? QColor(255, 255, 255, 50) : QColor(255, 255, 255, 24), 1));
        painter.drawLine(QPointF(chevron.left(), pill.top() + 16), QPointF(chevron.left(), pill.bottom() - 16));
        const QPixmap icon = iconPixmap(QStringLiteral("chevron-down"), normal ? QColor(Qt::white) : mutedTextColor, 18, 2);
        // The 18 px icon has 17 px on either side in the 52 px zone, and sinks by up to 2 px while
        // the zone is hovered.
        painter.drawPixmap(QPointF(chevron.left() + 17, pill.center().y() - 9 + 2 * look.chevronHover), icon);
    }
    paintLabel(painter, pill, normal);
    return layer;
}

void PlayButton::paintLabel(QPainter &painter, const QRectF &pill, bool normal) const
{
    QFont labelFont = font();
    labelFont.setPixelSize(21);
    labelFont.setWeight(QFont::ExtraBold);
    const QString text = m_running ? QPushButton::tr("Running") : QPushButton::tr("PLAY");
    const double spacing = m_running ? 0 : 1.2;
    labelFont.setLetterSpacing(QFont::AbsoluteSpacing, spacing);
    const QColor colour = normal ? QColor(Qt::white) : m_running ? QColor(0xa8, 0xab, 0xb6) : dimTextColor;

    const double contentWidth = pill.width() - (onChevron ? chevronWidth : 0);
    // A subtitle pushes the label up by 10 px: with the pill's centre at y 42 the label is centred
    // on 32 and the subtitle takes y 45 to 63.
    const double centreLine = pill.center().y() - (subtitle.isEmpty() ? 0 : 10);
    // Letter spacing is also added after the last letter; taking it off keeps the label truly
    // centred.
    const double textWidth = QFontMetricsF(labelFont).horizontalAdvance(text) - spacing;
    // Triangle and text are centred as one group, the 30 px being the 20 px box and a 10 px gap.
    // With a chevron, 268 px remain, so a text 80 px wide gives 10 + 134 - 55 = 89. Rounding keeps
    // the text from starting on a fraction of a pixel.
    const double x0 = std::round(pill.left() + contentWidth / 2 - (textWidth + 30) / 2);

    // The play triangle in its 20 x 20 box, nudged right on hover.
    const QPointF box(x0 + (normal ? 2 * m_hover.value : 0), centreLine - 10);
    QPainterPath triangle;
    triangle.moveTo(box + QPointF(5, 2.5));
    triangle.lineTo(box + QPointF(16.667, 10));
    triangle.lineTo(box + QPointF(5, 17.5));
    triangle.closeSubpath();
    painter.setPen(QPen(colour, 1.667, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(colour);
    painter.drawPath(triangle);

    painter.setFont(labelFont);
    painter.drawText(QRectF(x0 + 30, centreLine - 15, textWidth + 8, 30), Qt::AlignLeft | Qt::AlignVCenter, text);

    if (subtitle.isEmpty())
        return;
    QFont subtitleFont = font();
    subtitleFont.setPixelSize(12);
    subtitleFont.setWeight(QFont::Medium);
    painter.setFont(subtitleFont);
    painter.setPen(normal ? QColor(255, 255, 255, 215) : mutedTextColor);
    // Cut to the same width as the rectangle below, 12 px in from each side of the space left of
    // the chevron.
    const QString elided = QFontMetrics(subtitleFont).elidedText(subtitle, Qt::ElideRight, int(contentWidth - 24));
    painter.drawText(QRectF(pill.left() + 12, centreLine + 13, contentWidth - 24, 18), Qt::AlignCenter, elided);
}
