#pragma once

#include "ui/widgets/WidgetFactories.h"

#include <QString>
#include <Qt>

class QFrame;
class QLabel;
class QPushButton;
class QVBoxLayout;
class QWidget;

// The card kit every page builds its grouped settings with: cards, their rows, hints, dividers
// and buttons. The looks are rules of the theme's sheet (kit.qss) on the object names and text
// looks set here, so a page sets no style of its own. Each result is owned by its parent. GUI
// thread.

// A filled, rounded card ("halvoranFilledCard").
QFrame *makeCard(QWidget *parent);
// The card's column layout with the margins most cards use (18/14).
QVBoxLayout *makeCardLayout(QFrame *card);

// A section of a side column ("halvoranCard", no fill) headed by the title as a section label;
// its column layout (margins 16/14, spacing 8) goes to layoutOut.
QFrame *makeSectionCard(const QString &title, QWidget *parent, QVBoxLayout **layoutOut);

// A card's bold white heading.
QLabel *makeCardTitle(const QString &text, QWidget *parent);

// How a card row reads; the default is the options dialog's row.
struct CardRowLook {
    int verticalMargin = 4; // above and below the row
    int textSpacing = 2;    // between the title and the hint
    TextLook title = TextLook::RowTitle;
    TextLook hint = TextLook::Hint;
};

// The title and, when not empty, the hint on the left, the control (re-parented) on the right.
QWidget *makeCardRow(const QString &title, const QString &hint, QWidget *control, QWidget *parent,
                     const CardRowLook &look = {});

// A grey key and a selectable value, shown as plain text; valueOut, when given, receives the
// value label for later changes.
QWidget *makeInfoRow(const QString &key, const QString &value, QWidget *parent,
                     QLabel **valueOut = nullptr);

// Grey small print under a title or below a card's rows.
QLabel *makeHint(const QString &text, QWidget *parent, bool wordWrap);

// A 1 px faint line ("halvoranDivider") between a card's rows or a pop-up's groups.
QFrame *makeDivider(QWidget *parent);

// A secondary button (a 16 px icon beside its text) added to the card's column, as wide as the
// column unless an alignment is given.
QPushButton *addCardButton(QVBoxLayout *column, const QString &text, const QString &iconName,
                           Qt::Alignment alignment = {});
