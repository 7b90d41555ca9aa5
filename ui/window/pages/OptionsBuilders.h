#pragma once

#include <QString>

class QFrame;
class QLabel;
class QVBoxLayout;
class QWidget;

// The building blocks every tab of the instance options dialog is made of: the page with its
// title, the cards, rows with a title and hint beside a control, dividers, hints and key/value
// rows. Each result is owned by its parent. GUI thread.

// Gives page a column layout (the tab adds its cards and ends it with a stretch) with the title
// and, when not empty, the subtitle as a hint below it.
QVBoxLayout *makeOptPageLayout(QWidget *page, const QString &title, const QString &subtitle);
// A new page of that layout.
QWidget *makeOptPage(const QString &title, const QString &subtitle, QWidget *parent);

QFrame *makeOptCard(QWidget *parent);
// A card's column layout with the margins every card uses.
QVBoxLayout *makeOptCardLayout(QFrame *card);

// The title and hint (when not empty) on the left, the control (re-parented) on the right.
QWidget *makeOptRow(const QString &title, const QString &hint, QWidget *control, QWidget *parent);

QFrame *makeOptDivider(QWidget *parent);

QLabel *makeOptHint(const QString &text, QWidget *parent, bool wordWrap);

// A grey key and a selectable value, shown as plain text; valueOut, when given, receives the
// value label for later changes.
QWidget *makeOptInfoRow(const QString &key, const QString &value, QWidget *parent,
                        QLabel **valueOut = nullptr);

// A bold white heading of a card.
QLabel *makeOptCardTitle(const QString &text, QWidget *parent);
