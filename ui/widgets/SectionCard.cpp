/*
 * Builds a titled frame whose vertical layout already holds the heading, so widgets the caller
 * appends land below it; layoutOut is written unconditionally and must not be null.
 */
#include "ui/widgets/SectionCard.h"

#include "ui/widgets/WidgetFactories.h"

#include <QFrame>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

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
