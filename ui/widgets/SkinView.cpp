/*
 * Turns and paints a small 3D figure. While the shared frame clock is active it calls tick, which
 * advances spin, head look, fade and breathing time; repaintFigure then renders the pose into
 * m_picture and requests a repaint of where the figure was and is. paintEvent draws the shadow and
 * copies that picture, rendering again only if the PictureKey differs. Show, hide, window and
 * application events lead to updateActivity, which starts or stops the clock. The first picture
 * may come from a worker started in resizeEvent; later ones are rendered on the GUI thread.
 */
#include "ui/theme/BuiltInSkin.h"
#include "ui/widgets/SkinView.h"

#include "ui/widgets/FrameClock.h"
#include "ui/widgets/paint/PaintBands.h"

#include <QCursor>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QRadialGradient>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <numbers>

using namespace Qt::StringLiterals;

namespace {

constexpr double radiansToDegrees = 180 / std::numbers::pi;
constexpr double idleSpinSpeed = 40;
constexpr double settledSpeed = 18; // below this the figure may turn to the viewer and look
constexpr double maxFlingSpeed = 900;
constexpr int hoverMargin = 70;

// Signed distance from the angle to the nearest whole turn.
double offTurn(double degrees)
{
    // The result lies within -180 to 180, so 350 gives -10 and 190 gives -170: the sign tells the
    // shorter way back to the front.
    return std::remainder(degrees, 360);
}

} // namespace

SkinView::SkinView(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setMinimumSize(260, 380);
    setCursor(Qt::OpenHandCursor);
    m_skin = builtInSkin().convertToFormat(QImage::Format_ARGB32);
    FrameClock::shared().subscribe(this, 16, [this] { tick(); });
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, &SkinView::updateActivity);
    connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, &SkinView::updateActivity);
    // Never restarted: ticks, drags and breathing all read this one clock, so their times can be
    // compared.
    m_clock.start();
}

QSize SkinView::sizeHint() const
{
    return QSize(200, 300);
}

SkinView::~SkinView()
{
    if (m_watchedWindow)
        m_watchedWindow->removeEventFilter(this);
}

void SkinView::setSkin(const QImage &image, bool forceSlim)
{
    // The size check must stay ahead of the assignment, because renderPicture tells the two skin
    // layouts apart by the height alone.
    if (image.isNull() || image.width() != 64 || (image.height() != 64 && image.height() != 32))
        return;
    // The image's cacheKey is part of PictureKey, so a new skin is rendered at the next paint
    // without resetting the key.
    m_skin = image.convertToFormat(QImage::Format_ARGB32);
    m_slim = forceSlim || SkinFigure::hasSlimArms(m_skin);
    // A view that cannot play the fade-in shows the new skin at once rather than not at all.
    m_fade = m_paused ? 1 : 0;
    // Also needed when nothing changed in visibility: in a visible view whose window is inactive,
    // no tick would raise the fade, and this call sets it to 1.
    updateActivity();
    update();
}

void SkinView::freezeAt(double yaw)
{
    m_frozen = true;
    // Nothing sets this back to false, so mayAnimate refuses every later start of the clock.
    m_paused = true;
    FrameClock::shared().setActive(this, false);
    m_yaw = yaw;
    m_spinSpeed = 0;
    m_lookWeight = 0;
    m_headYaw = 0;
    m_headPitch = 0;
    m_fade = 1;
    update();
}

void SkinView::updateActivity()
{
    // Repeated on each call because the native window may not exist yet at the first one, or may
    // have been replaced since.
    watchTopLevelWindow();
    if (mayAnimate()) {
        if (!isAnimating()) {
            // Set only on the change from stopped to running: otherwise the first tick would
            // measure the whole pause, and a repeated event in mid-run would shorten a step.
            m_lastTickTime = m_clock.elapsed();
            FrameClock::shared().setActive(this, true);
        }
        return;
    }
    FrameClock::shared().setActive(this, false);
    // A hidden view keeps its unfinished fade, so that it plays once the view is shown and may
    // animate.
    if (isVisible() && !m_paused && m_fade < 1) {
        m_fade = 1; // a fade cut short shows the figure whole
        update();
    }
}

void SkinView::tick()
{
    const qint64 now = m_clock.elapsed();
    double dt = double(now - m_lastTickTime) / 1000;
    m_lastTickTime = now;
    // Asked again on each tick, so a change that reached none of the event handlers still stops
    // the clock here.
    if (!mayAnimate()) {
        updateActivity();
        return;
    }
    // A stall must not make the figure jump: after 400 ms at 40 degrees per second it moves 2
    // degrees, not 16.
    dt = std::clamp(dt, 0.0, 0.05);

    // The cursor is polled because the hover zone reaches 70 pixels beyond the widget, where it
    // gets no mouse events.
    const QPoint pointer = mapFromGlobal(QCursor::pos());
    const bool hovered =
        rect().adjusted(-hoverMargin, -hoverMargin, hoverMargin, hoverMargin).contains(pointer)
        && window()->isActiveWindow();
    double lookTarget = 0;
    // During a drag the mouse alone moves the yaw, and the look target stays 0. Otherwise the head
    // follows the pointer only once the figure has slowed down and faces the viewer within 25
    // degrees.
    if (!m_dragging) {
        stepSpin(dt, hovered);
        if (hovered && std::abs(offTurn(m_yaw)) < 25 && std::abs(m_spinSpeed) < settledSpeed)
            lookTarget = 1;
    }
    // Exponential easing depends on elapsed time, not on the number of ticks; a 16 ms step closes
    // about 9 % of the remaining gap.
    m_lookWeight += (lookTarget - m_lookWeight) * (1 - std::exp(-6 * dt));
    stepHeadLook(pointer);
    // A fixed step per tick: 25 ticks from 0 to 1, about 0.4 s. The fade is not in PictureKey,
    // since paintEvent applies it as opacity without a new render.
    m_fade = std::min(1.0, m_fade + 0.04);
    m_animationTime = double(now) / 1000;
    repaintFigure();
}

// Spins down while the pointer is near and turns back to face the viewer; spins up otherwise.
void SkinView::stepSpin(double dt, bool hovered)
{
    const double targetSpeed = hovered ? 0 : idleSpinSpeed;
    const double rate = hovered ? 2.2 : 1.2;
    // Eases toward the target from either direction, so a backward fling slows, stops and ends in
    // the usual forward spin.
    m_spinSpeed += (targetSpeed - m_spinSpeed) * (1 - std::exp(-rate * dt));
    m_yaw += m_spinSpeed * dt;
    // Waiting for a low speed keeps this pull from fighting a fling. At yaw 350 the offset is -10,
    // so a 16 ms step adds about 0.6 degrees and the figure goes on to 360 instead of back through
    // the whole turn.
    if (hovered && std::abs(m_spinSpeed) < settledSpeed)
        m_yaw -= (1 - std::exp(-4 * dt)) * offTurn(m_yaw);
    // Keeps the angle from growing without end; fmod keeps the sign, so the yaw stays between -360
    // and 360, both exclusive.
    m_yaw = std::fmod(m_yaw, 360);
}

// The head turns toward the pointer, by at most 18 degrees sideways and 12 up or down.
void SkinView::stepHeadLook(QPointF pointer)
{
    const double w = width();
    const double h = height();
    // Acts as the viewer's distance in pixels; the floor of 320 keeps the head of a narrow view
    // from overreacting. In a view 260 wide, a pointer 160 right of the centre gives 26.6 degrees,
    // times 0.8 is 21.3, clamped to 18.
    const double distance = std::max(1.1 * w, 320.0);
    const double targetYaw =
        std::clamp(std::atan2(pointer.x() - 0.5 * w, distance) * radiansToDegrees * 0.8, -18.0,
                   18.0)
        * m_lookWeight;
    const double targetPitch =
        std::clamp(std::atan2(pointer.y() - 0.24 * h, distance) * radiansToDegrees * 0.8, -12.0,
                   12.0)
        * m_lookWeight;
    // A second smoothing, by a fixed share per tick, on top of the eased m_lookWeight. When that
    // weight falls to 0 the targets do too, and the head drifts back to straight.
    m_headYaw += (targetYaw - m_headYaw) * 0.12;
    m_headPitch += (targetPitch - m_headPitch) * 0.12;
}

bool SkinView::isAnimating() const
{
    return FrameClock::shared().isActive(this);
}

bool SkinView::mayAnimate() const
{
    if (m_paused || !isVisible() || QGuiApplication::applicationState() != Qt::ApplicationActive)
        return false;
    const QWidget *top = window();
    if (!top->isVisible() || top->isMinimized() || !top->isActiveWindow())
        return false;
    const QWindow *handle = top->windowHandle();
    // A top-level widget without a native window yet counts as exposed; the checks above have
    // already required it to be visible and active.
    return !handle || handle->isExposed();
}

// The top-level native window can change when the view is reparented; its show, hide, state
// and expose events decide whether the figure can be seen.
void SkinView::watchTopLevelWindow()
{
    QWindow *handle = window()->windowHandle();
    if (handle == m_watchedWindow)
        return;
    if (m_watchedWindow)
        m_watchedWindow->removeEventFilter(this);
    m_watchedWindow = handle;
    if (handle)
        handle->installEventFilter(this);
}

bool SkinView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_watchedWindow) {
        switch (event->type()) {
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::WindowStateChange:
        case QEvent::Expose:
            updateActivity();
            break;
        default:
            break;
        }
    }
    // The filter only listens: the base implementation returns false, so the window still receives
    // its events.
    return QWidget::eventFilter(watched, event);
}

void SkinView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    m_dragging = true;
    m_lastPointerX = event->position().x();
    m_lastPointerY = event->position().y();
    m_lastMoveTime = m_clock.elapsed();
    // The figure stops under the hand, and the fling speed is built up from this drag's moves
    // alone.
    m_spinSpeed = 0;
    setCursor(Qt::ClosedHandCursor);
}

void SkinView::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_dragging) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    const qint64 now = m_clock.elapsed();
    // A drag of 100 pixels turns the figure by 60 degrees.
    const double dx = (event->position().x() - m_lastPointerX) * 0.6;
    m_yaw += dx;
    // Two moves can carry the same millisecond; the floor of 8 ms prevents a division by zero and
    // absurd speeds.
    const double dt = std::max(0.008, double(now - m_lastMoveTime) / 1000);
    // Blends the newest speed with the earlier ones, so one uneven event does not decide the
    // fling. From rest, 10 pixels in 16 ms are 6 degrees, or 375 per second, of which 40 % gives
    // 150.
    m_spinSpeed = 0.6 * m_spinSpeed + 0.4 * dx / dt;
    m_lastPointerX = event->position().x();
    m_lastPointerY = event->position().y();
    m_lastMoveTime = now;
    repaintFigure();
}

void SkinView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_dragging) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    m_dragging = false;
    if (m_clock.elapsed() - m_lastMoveTime > 80)
        m_spinSpeed = 0; // the pointer rested before letting go: no fling
    // At most two and a half turns per second; stepSpin eases the speed down from there on the
    // following ticks.
    m_spinSpeed = std::clamp(m_spinSpeed, -maxFlingSpeed, maxFlingSpeed);
    setCursor(Qt::OpenHandCursor);
}

void SkinView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Drawn before the opacity is set, so the shadow does not fade with the figure.
    drawShadow(painter);
    if (m_skin.isNull())
        return;
    // The ratio comes from the painter and is part of the key, so painting onto a device of
    // another ratio renders a matching picture.
    const double deviceRatio = paintedDeviceRatio(painter);
    preparePicture(deviceRatio);
    if (m_pictureFigure.isEmpty())
        return;
    painter.setOpacity(m_fade);
    painter.drawImage(QPointF(m_pictureFigure.topLeft()) / deviceRatio, m_picture,
                      QRectF(m_pictureFigure));
}

SkinPose SkinView::currentPose() const
{
    // At time 0 both sines below are 0, which is how a frozen figure loses its breathing and arm
    // swing.
    const double t = m_frozen ? 0 : m_animationTime;
    SkinPose pose;
    pose.yaw = m_yaw;
    pose.headYaw = m_headYaw;
    pose.headPitch = m_headPitch;
    pose.bob = 0.25 * std::sin(2 * t);
    pose.swing = 4 * std::sin(1.6 * t);
    return pose;
}

void SkinView::preparePicture(double deviceRatio)
{
    const PictureKey key{currentPose(), m_slim, m_skin.cacheKey(), size(), deviceRatio};
    if (m_pictureKey == key)
        return;
    // Having a key also tells resizeEvent that a first picture exists and no worker is needed any
    // more.
    m_pictureKey = key;
    if (std::optional<FirstPicture> first = m_firstPicture.take(key)) {
        // Picture and rectangle must be replaced together: the next render erases only this
        // rectangle of this picture.
        m_picture = std::move(first->picture);
        m_pictureFigure = first->figure;
        return;
    }
    renderPicture(key, m_skin, m_rasterizer, m_quads, m_picture, m_pictureFigure);
}

// Static, with all its state passed in, so the worker can run it on its own rasteriser and buffers
// while the GUI thread uses the members.
void SkinView::renderPicture(const PictureKey &key, const QImage &skin, SkinRasterizer &rasterizer,
                             std::vector<SkinQuad> &quads, QImage &picture, QRect &pictureFigure)
{
    const double deviceRatio = key.deviceRatio;
    quads.clear();
    SkinFigure::buildQuads(key.pose, key.slim, skin.height() == 32, quads);
    // Rendered at twice the size at least and scaled down smoothly on low-density screens.
    const double ratio = std::max(deviceRatio, 2.0);
    const QImage &frame = rasterizer.render(quads, skin, key.size, ratio);

    const QSize deviceSize(int(std::ceil(key.size.width() * deviceRatio)),
                           int(std::ceil(key.size.height() * deviceRatio)));
    // A new image starts out transparent, so there is no earlier figure to erase and its rectangle
    // is dropped.
    if (picture.size() != deviceSize) {
        picture = QImage(deviceSize, QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::transparent);
        pictureFigure = QRect();
    }
    picture.setDevicePixelRatio(deviceRatio);

    // Only the device pixels the scaled figure reaches, one more on each side for the filter;
    // the source rectangle follows from them, so the scaling is that of the whole frame.
    const double scale = deviceRatio / ratio;
    const QRect drawn = rasterizer.drawnRect();
    QRect figure;
    if (!drawn.isEmpty()) {
        // With device ratio 1 the frame is rendered at 2 and scale is 0.5: drawn columns 101 to
        // 200 give left 50 - 1 = 49 and right 101 + 1 = 102, which is exclusive.
        const int left = int(std::floor(drawn.left() * scale)) - 1;
        const int top = int(std::floor(drawn.top() * scale)) - 1;
        const int right = int(std::ceil((drawn.right() + 1) * scale)) + 1;
        const int bottom = int(std::ceil((drawn.bottom() + 1) * scale)) + 1;
        figure = QRect(left, top, right - left, bottom - top) & picture.rect();
    }

    QPainter painter(&picture);
    // Source mode replaces pixels instead of blending; with the default mode the transparent fill
    // would erase nothing.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    const auto logical = [deviceRatio](const QRect &pixels) {
        return QRectF(QPointF(pixels.topLeft()) / deviceRatio, QSizeF(pixels.size()) / deviceRatio);
    };
    if (!pictureFigure.isEmpty())
        painter.fillRect(logical(pictureFigure), Qt::transparent);
    pictureFigure = figure;
    if (figure.isEmpty())
        return;
    // At a device ratio of 2 or more the frame is copied pixel for pixel and needs no filter.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, ratio > deviceRatio + 0.01);
    paintInBands(painter, logical(figure), [&] {
        painter.drawImage(logical(figure), frame,
                          QRectF(QPointF(figure.topLeft()) / scale, QSizeF(figure.size()) / scale));
    });
}

QRect SkinView::figureArea() const
{
    if (m_pictureFigure.isEmpty())
        return QRect();
    const double deviceRatio = m_picture.devicePixelRatio();
    // Device pixels become logical ones, rounded outward so that partly covered edges are
    // repainted too.
    return QRectF(QPointF(m_pictureFigure.topLeft()) / deviceRatio,
                  QSizeF(m_pictureFigure.size()) / deviceRatio)
        .toAlignedRect();
}

void SkinView::repaintFigure()
{
    // Read first, because preparePicture overwrites the rectangle; without it the figure's old
    // outline would stay on screen.
    const QRect before = figureArea();
    preparePicture(devicePixelRatioF());
    update(before | figureArea());
}

void SkinView::drawShadow(QPainter &painter)
{
    const double w = width();
    const QPointF centre(0.5 * w, 0.93 * height());
    const QRectF ellipse(centre - QPointF(0.22 * w, 0.05 * w), QSizeF(0.44 * w, 0.1 * w));
    m_shadow.draw(painter, ellipse.adjusted(-1, -1, 1, 1), [&](QPainter &shadow) {
        QRadialGradient gradient(centre, 0.22 * w);
        gradient.setColorAt(0, QColor(0, 0, 0, 90));
        gradient.setColorAt(1, QColor(0, 0, 0, 0));
        shadow.setPen(Qt::NoPen);
        shadow.setBrush(gradient);
        shadow.drawEllipse(ellipse);
    });
}

void SkinView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Only the first picture: later ones follow the animation, a frame at a time.
    if (m_pictureKey || m_skin.isNull())
        return;
    // Built from the same parts as the key in preparePicture, which asks for the worker's result
    // by it.
    const PictureKey key{currentPose(), m_slim, m_skin.cacheKey(), size(), devicePixelRatioF()};
    // Key and skin are captured by value, so the worker never touches the view's members.
    m_firstPicture.start(key, [key, skin = m_skin] {
        SkinRasterizer rasterizer;
        std::vector<SkinQuad> quads;
        FirstPicture first;
        renderPicture(key, skin, rasterizer, quads, first.picture, first.figure);
        return first;
    });
}

void SkinView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    updateActivity();
}

void SkinView::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    updateActivity();
}

void SkinView::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    switch (event->type()) {
    // A new parent can mean another top-level window, which updateActivity then starts to watch.
    case QEvent::ParentChange:
    case QEvent::ActivationChange:
    case QEvent::WindowStateChange:
        updateActivity();
        break;
    default:
        break;
    }
}
