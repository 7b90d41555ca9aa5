#pragma once

#include "ui/widgets/HoverPress.h"
#include "ui/widgets/PreparedPicture.h"

#include <QImage>
#include <QPixmap>
#include <QWidget>

#include <functional>
#include <optional>

// The image card of the home page's news strip: a picture that zooms slowly on hover, a tag
// pill, a title, a caption line and an arrow that slides in on hover. Tab reaches it and Space,
// Return or Enter open it as a click does. GUI thread only.
class NewsCard : public QWidget
{
public:
    NewsCard(const QImage &image, const QString &title, const QString &caption, const QString &tag,
             QWidget *parent = nullptr);
    ~NewsCard() override;

    std::function<void()> onClick; // a left click released inside the card, or a key

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    struct CoverKey {
        QSize size;
        double deviceRatio;
        bool operator==(const CoverKey &) const = default;
    };
    // Draws the picture scaled to cover a card of this size, zoomed by 1 + 0.06 hover.
    static void drawPicture(QPainter &painter, const QImage &image, QSize size, double hover);
    // The picture as drawn at rest, for a card of this size: kept, so that repaints at rest copy
    // it instead of scaling the large picture again.
    static QImage paintCover(const QImage &image, const CoverKey &key);

    QImage m_image;
    PreparedPicture<CoverKey> m_preparedCover;
    std::optional<CoverKey> m_coverKey;
    QImage m_cover;
    QString m_title;
    QString m_caption;
    QString m_tag;
    QPixmap m_arrow;
    HoverPress m_mouse;
};
