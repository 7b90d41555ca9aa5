#pragma once

#include "ui/widgets/AnimatedValue.h"

#include <QList>
#include <QRectF>
#include <QStringList>
#include <QWidget>

#include <functional>


// A segmented tab bar: the labels side by side on a rounded track and a pill that slides to the
// picked tab in 260 ms. Owners change `labels`, `counts` or `hidden` and then call relayout()
// and repaint. For the keyboard the bar is one Tab stop, as a tab bar is: Left and Right pick the
// tab beside the current one, Home and End the first and the last, and Space and Return keep
// the current one. Owners give the bar an accessible name. GUI thread only.
class PillTabs : public QWidget
{
public:
    explicit PillTabs(const QStringList &labels, QWidget *parent = nullptr);
    ~PillTabs() override;

    // Recomputes the tab edges and the fixed width.
    void relayout();
    // The text drawn for tab i: empty for the hidden tab, else the label and its count if any.
    QString labelText(int index) const;
    // Tab i's rectangle; empty for an index without one. A hidden tab has width 0.
    QRectF tabRect(int index) const;
    const QList<double> &edges() const { return m_edges; }
    // Makes tab i current with the pill already on it: no slide and no onChanged.
    void setCurrentWithoutAnimation(int index);

    QSize sizeHint() const override;

    std::function<void(int)> onChanged; // a tab other than the current one was picked
    QStringList labels;
    QList<int> counts; // entry i >= 0 is shown after label i
    int current = 0;
    int hidden = -1;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QFont tabFont() const;
    int tabAt(const QPointF &point) const;
    // The shown tab `steps` places from the current one (negative: to the left), stopping at
    // the ends; the current tab when there is none.
    int shownTabBeside(int steps) const;
    // Slides the pill to the tab and tells the owner; nothing for the current tab.
    void pick(int index);

    QList<double> m_edges;
    int m_hovered = -1;
    QRectF m_from; // the pill when the last switch began
    AnimatedValue m_slide;
};

