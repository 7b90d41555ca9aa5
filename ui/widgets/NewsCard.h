#pragma once

#include "ui/widgets/AnimatedValue.h"

#include <QImage>
#include <QPixmap>
#include <QWidget>

#include <functional>

// The image card of the home page's news strip: a picture that zooms slowly on hover, a tag
// pill, a title, a caption line and an arrow that slides in on hover. GUI thread only.
class NewsCard : public QWidget
{
public:
    NewsCard(const QImage &image, const QString &title, const QString &caption, const QString &tag,
             QWidget *parent = nullptr);
    ~NewsCard() override;

    std::function<void()> onClick; // a left click released inside the card

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QImage m_image;
    QString m_title;
    QString m_caption;
    QString m_tag;
    QPixmap m_arrow;
    AnimatedValue m_hover;
};
