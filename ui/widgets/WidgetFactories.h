#pragma once

#include <QColor>
#include <QString>

class QIcon;
class QLabel;
class QPushButton;
class QWidget;

class ElidingLabel;

// Factories every page builds its labels, buttons and badges with; the looks come from the home
// style sheet through the object names and text looks. Each result is owned by its parent. GUI thread.

// The text in capitals with 1.4 px letter spacing ("halvoranSection" on the pages).
QLabel *makeSectionLabel(const QString &text, QWidget *parent, const char *objectName);

// The theme's text looks: rules of its sheet (kit.qss) on a label's "look" property, which leaves
// the label's object name to tests and the accessibility tree. Sizes in px, weights in CSS.
enum class TextLook {
    Heading,      // 17, 800, white: a page or sheet section's title
    CardTitle,    // 16, 800, white: a card's or dialog's title
    PanelTitle,   // 15, 800, white: a panel's or source card's title
    ItemTitle,    // 14, 800, white: a tile's or small card's title
    EntryName,    // 14, 700, white: a name in a list row
    RowTitle,     // 13, 700, text colour: a card row's title in the options dialog
    SettingTitle, // 13, 700, a brighter white: a row's title on the settings page
    Strong,       // 13, 600, text colour: a value or an action
    Quiet,        // 13, caption colour: a key beside its value
    Detail,       // 12, muted text colour
    Hint,         // 12, caption colour: small print under a title
    Caption,      // 11, caption colour
    Faint,        // 11, dim text colour
};

// Gives the label the look; the sheet reads the property when it polishes the label, so set it
// before the label is first shown (or restyle it, as setSheetFlag does).
void setTextLook(QLabel *label, TextLook look);

// Sets a true/false property that sheet rules select on (as in [error="true"]) and restyles the
// widget, which a shown widget needs to follow the change.
void setSheetFlag(QWidget *widget, const char *name, bool on);

// A label that shows the text as it stands, never as markup (names and errors come from outside),
// in the look, or styled by its object name when given none.
QLabel *makePlainLabel(const QString &text, TextLook look, QWidget *parent);
QLabel *makePlainLabel(const QString &text, QWidget *parent);

// The same for a name that may be long: a crowded row cuts it with an ellipsis, and the label's
// tool tip tells it whole.
ElidingLabel *makeElidingLabel(const QString &text, TextLook look, QWidget *parent);
ElidingLabel *makeElidingLabel(const QString &text, QWidget *parent);

// The two above styled by a sheet of the label's own, for the pages whose looks have not moved
// into the theme yet.
QLabel *makePlainLabel(const QString &text, const QString &styleSheet, QWidget *parent);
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
