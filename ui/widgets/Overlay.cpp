/*
 * Covers the parent widget with a scrim and keeps to its size by filtering the parent's events
 * while visible, and by catching up in showEvent.
 */
#include "ui/widgets/Overlay.h"

#include "ui/theme/Palette.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>

Overlay::Overlay(QWidget *parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    parent->installEventFilter(this);
}

Overlay::~Overlay() = default;

bool Overlay::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize && isVisible())
        setGeometry(parentWidget()->rect());
    // The resize is only observed here; the parent still handles it.
    return QWidget::eventFilter(watched, event);
}

void Overlay::showEvent(QShowEvent *event)
{
    // Hidden, it did not follow the parent's size.
    setGeometry(parentWidget()->rect());
    QWidget::showEvent(event);
}

void Overlay::mousePressEvent(QMouseEvent *event)
{
    // Accepting the press stops Qt from passing it on to the parent.
    event->accept();
}

void Overlay::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), scrimColor);
}
