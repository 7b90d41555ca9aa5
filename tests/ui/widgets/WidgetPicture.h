#pragma once

#include <QApplication>
#include <QEnterEvent>
#include <QImage>
#include <QWidget>

// The widget's own paint on a transparent image, without window background or children, so
// pixels are exactly what its paintEvent drew.
inline QImage paintedAlone(QWidget &widget)
{
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    widget.render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    return image;
}

// The pointer enters the widget at point, as the toolkit reports it.
inline void sendEnter(QWidget &widget, QPointF point = QPointF(10, 10))
{
    QEnterEvent event(point, point, widget.mapToGlobal(point));
    QApplication::sendEvent(&widget, &event);
}
