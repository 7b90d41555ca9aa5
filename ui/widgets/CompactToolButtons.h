#pragma once

#include <QList>

class QToolButton;
class QWidget;

// Shows the tool buttons of a bar with their icons alone (their text becomes the tool tip) while
// the bar's layout cannot give every item its preferred width with the texts shown, and with
// their texts again once it can: the other items' texts come first. The buttons must be children of the bar, which must have a layout.
// GUI thread only.
void compactWhenNarrow(QWidget *bar, const QList<QToolButton *> &buttons);
