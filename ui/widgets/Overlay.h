#pragma once

#include <QWidget>

// An in-window overlay: it covers its parent (the window's central widget) while visible, taking
// the parent's size whenever it is shown and following it, dims what is under it with the
// palette's scrim and takes every mouse press, so nothing under it is reachable. Subclasses place
// their card and handle the keys; one that closes on a press outside its card reimplements
// mousePressEvent. GUI thread.
class Overlay : public QWidget
{
public:
    // parent: the widget it covers; never null.
    explicit Overlay(QWidget *parent);
    ~Overlay() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
};
