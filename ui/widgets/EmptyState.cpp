/*
 * Stacks the badge, title, text and optional button in one centred column on a new widget, and
 * leaves placing that widget to the caller.
 */
#include "ui/widgets/EmptyState.h"

#include "ui/theme/Palette.h"
#include "ui/widgets/WidgetFactories.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

QWidget *makeEmptyState(const QString &iconName, const QString &title, const QString &text,
                        QWidget *parent, QPushButton **buttonOut, const QString &buttonText)
{
    auto *block = new QWidget(parent);
    auto *column = new QVBoxLayout(block);
    column->setContentsMargins(0, 36, 0, 36);
    column->setSpacing(8);
    column->addWidget(makeIconBadge(iconName, accentLightColor, withAlpha(accentColor, 40), block,
                                    56, 26),
                      0, Qt::AlignHCenter);
    column->addWidget(
        makePlainLabel(title, TextLook::CardTitle, block), 0, Qt::AlignHCenter);
    QLabel *line = makePlainLabel(text, TextLook::Hint, block);
    line->setAlignment(Qt::AlignHCenter);
    line->setWordWrap(true);
    // Added without an alignment, unlike the title: the label then gets the column's full width to
    // wrap in, and its own alignment centres the lines.
    column->addWidget(line);
    // Without buttonOut no button is made and buttonText is ignored.
    if (buttonOut) {
        column->addSpacing(6);
        *buttonOut = makeButton(buttonText, "halvoranPrimary", block, u"search"_s, 36);
        column->addWidget(*buttonOut, 0, Qt::AlignHCenter);
    }
    return block;
}
