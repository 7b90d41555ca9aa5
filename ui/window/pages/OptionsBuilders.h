#pragma once

#include <QString>

class QVBoxLayout;
class QWidget;

// The page every tab of the instance options dialog is: a column with the tab's title, filled
// with cards of the card kit (ui/widgets/CardKit.h). GUI thread.

// Gives page a column layout (the tab adds its cards and ends it with a stretch) with the title
// and, when not empty, the subtitle as a hint below it.
QVBoxLayout *makeOptPageLayout(QWidget *page, const QString &title, const QString &subtitle);
// A new page of that layout, owned by parent.
QWidget *makeOptPage(const QString &title, const QString &subtitle, QWidget *parent);
