#pragma once

#include "ui/widgets/AnimatedValue.h"

#include <QWidget>

class QPainter;

// An indeterminate progress bar: a faint track with a coloured segment that sweeps from beyond
// the left edge to beyond the right edge every sweepMs, for as long as the bar can be seen.
// GUI thread only.
class SlideBar : public QWidget
{
public:
    explicit SlideBar(QWidget *parent = nullptr);
    ~SlideBar() override;

    static constexpr int sweepMs = 1300;

    // The segment at sweep position t (0 to 1) on a bar of the size: 34 % of the width, wholly
    // left of the bar at t = 0 and wholly right of it at t = 1.
    static QRectF segmentRect(const QSizeF &size, double t);
    // The whole bar at sweep position t.
    static void paintBar(QPainter &painter, const QSizeF &size, double t);

    // The sweep's clock, for tests that step it instead of waiting.
    QVariantAnimation &sweepAnimation() { return m_sweep.animation; }
    double sweep() const { return m_sweep.value; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    AnimatedValue m_sweep;
};
