#pragma once

#include <QObject>

// Scroll areas that hold a page, a list or a rail are no Tab stops of their own: Tab goes to the
// controls inside, and the area scrolls each one into view, as Qt does within an area, also when
// Tab or Backtab comes in from outside; so no ring ever goes round a whole page, nor stands out of
// view. An area with nothing inside that Tab reaches stays a stop while it has something out of
// view, so the keyboard can still scroll it; a click on an area still gives it the focus, as
// before. Item views and text views are no such areas and stay stops. An application-wide event
// filter; GUI thread.
class ScrollAreaTabStops : public QObject
{
public:
    // Installs the rule on the application for as long as owner lives.
    static void install(QObject *owner);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit ScrollAreaTabStops(QObject *owner);
};
