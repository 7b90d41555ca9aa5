#pragma once

#include <QObject>

class QEvent;

// The sheet rounds the corners of a combo box's open list, but the list lives in a window of its
// own whose square corners would still show the box's background colour around the rounded
// border. Every combo box's list window is made see-through before it first opens, so only the
// rounded list shows, at any scale. An application-wide event filter; GUI thread.
class SeeThroughComboLists : public QObject
{
    Q_OBJECT

public:
    // Installs the filter on the application unless it has it already; it lives as long as the
    // application.
    static void installOnce();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit SeeThroughComboLists(QObject *application);
};
