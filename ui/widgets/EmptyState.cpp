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
    auto *layout = new QVBoxLayout(block);
    layout->setContentsMargins(0, 36, 0, 36);
    layout->setSpacing(8);
    layout->addWidget(makeIconBadge(iconName, accentLightColor, withAlpha(accentColor, 40), block,
                                    56, 26),
                      0, Qt::AlignHCenter);
    layout->addWidget(
        makePlainLabel(title, u"font-size: 16px; font-weight: 800; color: #ffffff;"_s, block), 0,
        Qt::AlignHCenter);
    QLabel *line = makePlainLabel(text, u"color: #8c8d97; font-size: 12px;"_s, block);
    line->setAlignment(Qt::AlignHCenter);
    line->setWordWrap(true);
    layout->addWidget(line);
    if (buttonOut) {
        layout->addSpacing(6);
        *buttonOut = makeButton(buttonText, "halvoranPrimary", block, u"search"_s, 36);
        layout->addWidget(*buttonOut, 0, Qt::AlignHCenter);
    }
    return block;
}
