/*
 * Builds a clickable card with a painted banner above a title, an optional badge and a text. The
 * labels let mouse events through, so the card itself sees the release and calls onClick; the
 * keyboard uses the same callback. Entering and leaving animate m_glow, from which paintEvent
 * takes the picture's size and the glow's strength. The stars are worked out anew at each paint,
 * yet stay in place because they depend only on accent and width.
 */
#include "ui/widgets/SourceCard.h"

#include "ui/theme/Palette.h"
#include "ui/widgets/Badges.h"
#include "ui/widgets/FocusKeys.h"
#include "ui/widgets/NoLoneWordLabel.h"
#include "ui/widgets/WidgetFactories.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;


namespace {

    constexpr int starCount = 22;
    constexpr double pictureSide = 64;

    // One step of the stars' generator, modulo 2^32.
    quint32 nextSeed(quint32 seed)
    {
        return seed * 1664525u + 1013904223u;
    }

} // namespace

SourceCard::SourceCard(const QPixmap &picture, const QColor &accent, const QString &title,
                       const QString &text, const QString &badge, QWidget *parent)
    : CardFrame(parent)
    , m_picture(picture)
    , m_accent(accent)
{
    hoverable = true;
    setupAnimation(hover, this, 160, QEasingCurve::OutCubic);
    setupAnimation(m_glow, this, 200, QEasingCurve::OutCubic);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setAccessibleName(title);
    setMinimumWidth(220);
    setFixedHeight(214);

    auto *layout = new QVBoxLayout(this);
    // The banner ends at 1 + 104 = 105, so a top margin of 118 leaves 13 pixels between it and the
    // title.
    layout->setContentsMargins(16, 118, 16, 14);
    layout->setSpacing(3);
    auto *top = new QHBoxLayout;
    auto *titleLabel = new QLabel(title, this);
    // Keeps a title that contains markup from being rendered as rich text.
    titleLabel->setTextFormat(Qt::PlainText);
    setTextLook(titleLabel, TextLook::PanelTitle);
    top->addWidget(titleLabel, 1);
    if (!badge.isEmpty())
        top->addWidget(makeBadge(badge, accentLightColor, this, 30, QPixmap()));
    layout->addLayout(top);
    // A narrow card would leave the text's last word alone on its line.
    auto *textLabel = new NoLoneWordLabel(text, this);
    setTextLook(textLabel, TextLook::Hint);
    layout->addWidget(textLabel);
    layout->addStretch();
    // The card takes every click, wherever it lands.
    for (QLabel *label : findChildren<QLabel *>())
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
}

SourceCard::~SourceCard() = default;

QList<SourceCard::Star> SourceCard::stars(const QColor &accent, double bannerWidth)
{
    QColor opaque = accent;
    // The alpha is part of rgba(), so without this two accents differing only in transparency
    // would get different stars.
    opaque.setAlpha(255);
    quint32 seed = opaque.rgba();
    QList<Star> field;
    field.reserve(starCount);
    for (int i = 0; i < starCount; ++i) {
        // Two draws make one star: a sets its x, and b its y, size and alpha (40 to 129).
        // Positions are fractions of the banner, so on a wider card the same stars spread out.
        const quint32 a = nextSeed(seed);
        const quint32 b = nextSeed(a);
        seed = b;
        field.append({QPointF(1 + double(a % 1000) / 1000 * bannerWidth,
                              1 + double(b % 1000) / 1000 * bannerHeight),
                      b % 3 == 0 ? 1.4 : 0.8, int(40 + b % 90)});
    }
    return field;
}

QRectF SourceCard::pictureRect(int cardWidth, double glow)
{
    const double bannerWidth = cardWidth - 2;
    const double side = pictureSide * (1 + 0.06 * glow);
    // For a card 222 wide the picture rests at x = 1 + 110 - 32 = 79 and y = 1 + 52 - 32 = 21,
    // with side 64. At glow 1 the side is 67.84 and the picture also rises by 2, to y = 17.08.
    return {1 + bannerWidth / 2 - side / 2, 1 + bannerHeight / 2.0 - side / 2 - 2 * glow, side,
            side};
}

int SourceCard::glowAlpha(double glow)
{
    return int(70 + 50 * glow);
}

void SourceCard::mouseReleaseEvent(QMouseEvent *event)
{
    // Dragging off the card before letting go cancels the click.
    if (rect().contains(event->position().toPoint()) && onClick)
        onClick();
}

void SourceCard::keyPressEvent(QKeyEvent *event)
{
    if (!clickOnActivationKey(event, onClick))
        CardFrame::keyPressEvent(event);
}

void SourceCard::enterEvent(QEnterEvent *event)
{
    animateTo(m_glow, 1);
    CardFrame::enterEvent(event);
}

void SourceCard::leaveEvent(QEvent *event)
{
    animateTo(m_glow, 0);
    CardFrame::leaveEvent(event);
}

void SourceCard::paintEvent(QPaintEvent *event)
{
    // The base paints first, so the banner lies on top of the card's own background.
    CardFrame::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF banner(1, 1, width() - 2, bannerHeight);
    // Rounded at the top, square where the banner meets the card's text.
    QPainterPath clip;
    clip.addRoundedRect(banner, 15, 15);
    QPainterPath squareBottom;
    // Covers y 21 to 105, below the upper rounding, so the union fills in only the two lower
    // corners.
    squareBottom.addRect(QRectF(1, 21, width() - 2, 84));
    painter.setClipPath(clip.united(squareBottom));

    QLinearGradient fill(banner.topLeft(), banner.bottomRight());
    fill.setColorAt(0, withAlpha(m_accent, 120));
    fill.setColorAt(1, QColor(20, 20, 26));
    painter.fillRect(banner, fill);

    painter.setPen(Qt::NoPen);
    for (const Star &star : stars(m_accent, banner.width())) {
        painter.setBrush(QColor(255, 255, 255, star.alpha));
        painter.drawEllipse(star.centre, star.radius, star.radius);
    }
    painter.fillRect(QRectF(1, bannerHeight, banner.width(), 1), QColor(255, 255, 255, 18));

    const QRectF picture = pictureRect(width(), m_glow.value);
    // The radius is the picture's full width, so at rest the glow fades out 32 pixels beyond each
    // side.
    QRadialGradient glow(picture.center(), picture.width());
    glow.setColorAt(0, withAlpha(m_accent, glowAlpha(m_glow.value)));
    glow.setColorAt(1, withAlpha(m_accent, 0));
    painter.fillRect(banner, glow);
    // While the picture grows its size is fractional, and unfiltered scaling would make it jitter.
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(picture, m_picture, QRectF(m_picture.rect()));
}

