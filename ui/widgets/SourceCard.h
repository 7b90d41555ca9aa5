#pragma once

#include "ui/widgets/AnimatedValue.h"
#include "ui/widgets/CardFrame.h"

#include <QColor>
#include <QList>
#include <QPixmap>
#include <QRectF>
#include <QString>

#include <functional>

// The large clickable card of the new-instance page's "Start fresh" row: a banner in the card's
// accent with a field of small stars and the source's picture glowing in its middle, and below
// it a title, an optional badge and a short text. The picture grows and the glow brightens
// while the pointer is over the card. Owned by its parent; GUI thread.
class SourceCard : public CardFrame
{
public:
    SourceCard(const QPixmap &picture, const QColor &accent, const QString &title,
               const QString &text, const QString &badge, QWidget *parent);
    ~SourceCard() override;

    std::function<void()> onClick; // a release of any button inside the card

    // One star of the banner.
    struct Star {
        QPointF centre;
        double radius = 0;
        int alpha = 0;
    };
    // The banner's height; the card's frame is 1 px around it.
    static constexpr int bannerHeight = 104;
    // The stars of a banner bannerWidth wide: the same for every card of one accent.
    static QList<Star> stars(const QColor &accent, double bannerWidth);
    // Where the picture goes for a card cardWidth wide at glow 0 (rest) to 1 (hovered).
    static QRectF pictureRect(int cardWidth, double glow);
    // The glow's alpha at the picture's centre.
    static int glowAlpha(double glow);

    double glowValue() const { return m_glow.value; }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    // Reached with Tab in reading order; Space, Return or Enter chooses it.
    void keyPressEvent(QKeyEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap m_picture;
    QColor m_accent;
    AnimatedValue m_glow;
};
