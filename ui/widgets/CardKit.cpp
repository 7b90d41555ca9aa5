/*
 * Assembles cards, rows and labels from plain Qt widgets, giving cards and dividers an object name
 * and labels a text look instead of colours of their own. Frames and rows are created under the
 * parent passed in, and their contents under them, so deleting a card or row takes its contents
 * along. The caller still has to place a returned widget in a layout, except with addCardButton,
 * which adds the button itself.
 */
#include "ui/widgets/CardKit.h"

#include "ui/widgets/WidgetFactories.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

QFrame *makeCard(QWidget *parent)
{
    auto *card = new QFrame(parent);
    card->setObjectName(u"halvoranFilledCard"_s);
    return card;
}

QVBoxLayout *makeCardLayout(QFrame *card)
{
    auto *layout = new QVBoxLayout(card);
    layout->setContentsMargins(18, 14, 18, 14);
    return layout;
}

// Writes through layoutOut without a test, so it must not be null, unlike makeInfoRow's valueOut.
QFrame *makeSectionCard(const QString &title, QWidget *parent, QVBoxLayout **layoutOut)
{
    auto *card = new QFrame(parent);
    card->setObjectName(u"halvoranCard"_s);
    auto *layout = new QVBoxLayout(card);
    layout->setContentsMargins(16, 14, 16, 14);
    layout->setSpacing(8);
    layout->addWidget(makeSectionLabel(title, card, "halvoranSection"));
    *layoutOut = layout;
    return card;
}

QLabel *makeCardTitle(const QString &text, QWidget *parent)
{
    return makePlainLabel(text, TextLook::ItemTitle, parent);
}

QWidget *makeCardRow(const QString &title, const QString &hint, QWidget *control, QWidget *parent,
                     const CardRowLook &look)
{
    auto *row = new QWidget(parent);
    row->setObjectName(u"halvoranCardRow"_s);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, look.verticalMargin, 0, look.verticalMargin);
    layout->setSpacing(16);
    auto *text = new QVBoxLayout;
    text->setSpacing(look.textSpacing);
    text->addWidget(makePlainLabel(title, look.title, row));
    // An empty hint adds no label at all, so no blank line or text spacing is left under the
    // title.
    if (!hint.isEmpty()) {
        QLabel *hintLabel = makePlainLabel(hint, look.hint, row);
        hintLabel->setWordWrap(true);
        text->addWidget(hintLabel);
    }
    // The stretch of 1 gives the spare width to the text, which pushes the control to the right
    // edge.
    layout->addLayout(text, 1);
    // The row takes ownership: the control is deleted with it, whatever parent it was made under.
    control->setParent(row);
    layout->addWidget(control, 0, Qt::AlignVCenter);
    return row;
}

QWidget *makeInfoRow(const QString &key, const QString &value, QWidget *parent, QLabel **valueOut)
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 3, 0, 3);
    QLabel *keyLabel = makePlainLabel(key, TextLook::Quiet, row);
    // One fixed key width lines up the values of rows stacked above each other.
    keyLabel->setFixedWidth(130);
    layout->addWidget(keyLabel);
    QLabel *valueLabel = makePlainLabel(value, TextLook::Strong, row);
    valueLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    valueLabel->setWordWrap(true);
    layout->addWidget(valueLabel, 1);
    if (valueOut)
        *valueOut = valueLabel;
    return row;
}

QLabel *makeHint(const QString &text, QWidget *parent, bool wordWrap)
{
    QLabel *hint = makePlainLabel(text, TextLook::Hint, parent);
    hint->setWordWrap(wordWrap);
    return hint;
}

QFrame *makeDivider(QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setObjectName(u"halvoranDivider"_s);
    line->setFixedHeight(1);
    return line;
}

QPushButton *addCardButton(QVBoxLayout *column, const QString &text, const QString &iconName,
                           Qt::Alignment alignment)
{
    // parentWidget() finds the widget the column is installed on, also through outer layouts; it
    // is null for a column not yet installed.
    QPushButton *button =
        makeButton(text, "halvoranSecondary", column->parentWidget(), iconName, 34);
    column->addWidget(button, 0, alignment);
    return button;
}
