/*
 * Paints a clickable picture card and keeps the scaled picture between repaints. A resize before
 * the first paint starts the cover for the new size ahead of time; paintEvent takes it if its key
 * still fits, or else paints it in place, and keeps it in m_cover until the size or device ratio
 * changes. While the card is hovered the picture is scaled from the source image on each paint
 * instead, and the kept cover waits untouched for the return to rest. Clicks and activation keys
 * both lead to onClick.
 */
#include "ui/widgets/NewsCard.h"

#include "ui/theme/IconCache.h"
#include "ui/theme/Palette.h"
#include "ui/widgets/FocusKeys.h"
#include "ui/widgets/KeyboardFocusRing.h"
#include "ui/widgets/paint/PaintBands.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int cornerRadius = 14;

} // namespace

NewsCard::NewsCard(const QImage &image, const QString &title, const QString &caption, const QString &tag,
                   QWidget *parent)
    : QWidget(parent)
    , m_image(image)
    , m_title(title)
    , m_caption(caption)
    , m_tag(tag)
    , m_mouse(this, {.hoverMs = 420})
{
    setFixedHeight(172);
    setCursor(Qt::PointingHandCursor);
    // Not on a click: the mouse needs no focus to open the card.
    setFocusPolicy(Qt::TabFocus);
    setProperty(KeyboardFocusRing::radiusProperty, cornerRadius);
    setAccessibleName(title);
    m_arrow = iconPixmap(QStringLiteral("arrow-up-right"), Qt::white, 16, 2);
}

NewsCard::~NewsCard() = default;

void NewsCard::keyPressEvent(QKeyEvent *event)
{
    if (!clickOnActivationKey(event, onClick))
        QWidget::keyPressEvent(event);
}

void NewsCard::mouseReleaseEvent(QMouseEvent *event)
{
    // A press dragged off the card and released outside opens nothing, and an unset onClick is
    // passed over.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onClick)
        onClick();
    QWidget::mouseReleaseEvent(event);
}

void NewsCard::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The card's size is known from the layout well before the first paint reaches it.
    if (m_image.isNull() || m_coverKey)
        return;
    const CoverKey key{size(), devicePixelRatioF()};
    // The image and the key are captured by value, so the work holds nothing of the card itself.
    // Once m_coverKey is set, later resizes leave the scaling to paintEvent.
    m_preparedCover.start(key, [image = m_image, key] { return paintCover(image, key); });
}

void NewsCard::drawPicture(QPainter &painter, const QImage &image, QSize size, double hover)
{
    // Expanding keeps the proportions and lets one side overhang: a 1600 by 900 picture on a card
    // of 344 by 172 becomes 344 by 193.5, and about 364.6 by 205.1 at full hover. Centring shares
    // the overhang between both edges.
    const QSizeF cover = QSizeF(image.size()).scaled(size, Qt::KeepAspectRatioByExpanding) * (1 + 0.06 * hover);
    QRectF target(QPointF(), cover);
    target.moveCenter(QRectF(QPointF(0, 0), size).center());
    painter.drawImage(target, image);
}

QImage NewsCard::paintCover(const QImage &image, const CoverKey &key)
{
    // Sized in device pixels, so that paintEvent can copy the cover without scaling it at the
    // ratio in the key.
    QImage cover((QSizeF(key.size) * key.deviceRatio).toSize(), QImage::Format_ARGB32_Premultiplied);
    cover.setDevicePixelRatio(key.deviceRatio);
    cover.fill(Qt::transparent);
    QPainter painter(&cover);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    drawPicture(painter, image, key.size, 0);
    return cover;
}

void NewsCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const double hover = m_mouse.hover.value;
    // Half a pixel in, so that at a ratio of 1 the one-pixel border falls on whole pixels instead
    // of being smeared over two.
    const QRectF card(0.5, 0.5, width() - 1, height() - 1);
    QPainterPath outline;
    outline.addRoundedRect(card, cornerRadius, cornerRadius);

    const bool zoomed = !m_image.isNull() && hover > 0;
    if (!m_image.isNull() && !zoomed) {
        const CoverKey key{size(), paintedDeviceRatio(painter)};
        if (m_coverKey != key) {
            m_coverKey = key;
            std::optional<QImage> prepared = m_preparedCover.take(key);
            m_cover = prepared ? *std::move(prepared) : paintCover(m_image, key);
        }
    }
    QLinearGradient shade(0, 0, 0, height());
    shade.setColorAt(0, QColor(10, 10, 16, 0));
    shade.setColorAt(0.4, QColor(10, 10, 16, 40));
    shade.setColorAt(1, QColor(10, 10, 16, 235));
    // The card has rows enough for the raster engine to hand each fill to the thread pool.
    paintInBands(painter, QRectF(rect()), [&] {
        painter.setClipPath(outline, Qt::IntersectClip);
        painter.fillPath(outline, QColor(0x1b, 0x1c, 0x20));
        if (zoomed)
            drawPicture(painter, m_image, size(), hover);
        else if (!m_image.isNull())
            painter.drawImage(QPointF(0, 0), m_cover);
        painter.fillRect(rect(), shade);
        painter.fillRect(rect(), withAlpha(accentColor, int(28 * hover)));
    });

    QFont tagFont = font();
    tagFont.setPixelSize(10);
    tagFont.setWeight(QFont::Bold);
    tagFont.setLetterSpacing(QFont::AbsoluteSpacing, 1);
    const QRectF pill(12, 12, QFontMetricsF(tagFont).horizontalAdvance(m_tag) + 16, 20);
    painter.setPen(Qt::NoPen);
    painter.setBrush(withAlpha(accentColor, 220));
    painter.drawRoundedRect(pill, 10, 10);
    painter.setFont(tagFont);
    painter.setPen(Qt::white);
    painter.drawText(pill, Qt::AlignCenter, m_tag);

    QFont titleFont = font();
    titleFont.setPixelSize(15);
    titleFont.setWeight(QFont::Bold);
    painter.setFont(titleFont);
    // The text starts at 14 and ends 42 from the right edge, 2 short of the arrow's circle once
    // that has slid fully in.
    const int textWidth = width() - 56;
    painter.drawText(QRectF(14, height() - 50, textWidth, 22), Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetrics(titleFont).elidedText(m_title, Qt::ElideRight, textWidth));

    QFont captionFont = font();
    captionFont.setPixelSize(11);
    painter.setFont(captionFont);
    painter.setPen(QColor(0xc8, 0xc8, 0xd4));
    painter.drawText(QRectF(14, height() - 28, textWidth, 16), Qt::AlignLeft | Qt::AlignVCenter, m_caption);

    if (hover > 0.01) {
        painter.setOpacity(hover);
        // Slides in from the right: the circle's left edge goes from width() - 34 to width() - 40
        // as hover reaches 1.
        const QRectF circle(width() - 40 + 6 * (1 - hover), height() - 44, 28, 28);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(255, 255, 255, 40));
        painter.drawEllipse(circle);
        painter.drawPixmap(circle.center() - QPointF(8, 8), m_arrow);
        // The border below is drawn at full opacity again; its pen's own alpha carries the hover.
        painter.setOpacity(1);
    }

    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(255, 255, 255, int(20 + 30 * hover)), 1));
    painter.drawPath(outline);
}
