#pragma once

#include <QColor>
#include <QString>

class QFrame;
class QIcon;
class QLabel;
class QPushButton;
class QWidget;

class ElidingLabel;

// Factories every page builds its labels, buttons, badges and dividers with; the looks come from
// the home style sheet through the object names. Each result is owned by its parent. GUI thread.

// The text in capitals with 1.4 px letter spacing ("halvoranSection" on the pages).
QLabel *makeSectionLabel(const QString &text, QWidget *parent, const char *objectName);

// A label that shows the text as it stands, never as markup (names and errors come from outside),
// styled by the style sheet.
QLabel *makePlainLabel(const QString &text, const QString &styleSheet, QWidget *parent);

// The same for a name that may be long: a crowded row cuts it with an ellipsis, and the label's
// tool tip tells it whole.
ElidingLabel *makeElidingLabel(const QString &text, const QString &styleSheet, QWidget *parent);

// Puts the icon (size x size) on a button that has text, with clear room on its right: the
// style alone sets the two nearly touching.
void setIconBesideText(QPushButton *button, const QIcon &icon, int size);

// A push button with a pointing-hand cursor and the object name ("halvoranPrimary",
// "halvoranSecondary", "halvoranDanger"); a non-empty icon name adds a 16 px icon, white on
// primary, light red on danger, muted otherwise.
QPushButton *makeButton(const QString &text, const char *objectName, QWidget *parent,
                        const QString &iconName, int minimumHeight);

// Gives a secondary button of makeButton the primary look (the style sheet's "hot" property)
// and its icon, if any, in white. Call before the button is first shown.
void makeHot(QPushButton *button);

// A square label of size px with the icon centred on a rounded, tinted background.
QLabel *makeIconBadge(const QString &iconName, const QColor &iconColour, const QColor &background,
                      QWidget *parent, int size, int iconSize);

// A 1 px faint line.
QFrame *makeDivider(QWidget *parent);
