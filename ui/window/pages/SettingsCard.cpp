/*
 * Builds a card's header and installs the column that body() hands out, so rows added by the owner
 * land below the header; makeRow wraps the shared card row with fixed margins and text looks.
 */
#include "ui/window/pages/SettingsCard.h"

#include "ui/widgets/CardKit.h"
#include "ui/widgets/WidgetFactories.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

// Creating m_body on this card makes it the card's layout, so what is added to it needs no further
// placing.
SettingsCard::SettingsCard(const QString &iconName, const QString &title, const QString &subtitle,
                           QWidget *parent, const QColor &iconColour, const QColor &iconBackground)
    : CardFrame(parent)
    , m_body(new QVBoxLayout(this))
{
    m_body->setContentsMargins(22, 20, 22, 20);
    m_body->setSpacing(14);
    auto *header = new QHBoxLayout;
    header->setSpacing(14);
    // Aligned to the top, so the badge stays level with the title when the subtitle wraps.
    header->addWidget(makeIconBadge(iconName, iconColour, iconBackground, this, 38, 18), 0,
                      Qt::AlignTop);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(2);
    auto *titleLabel = new QLabel(title, this);
    setTextLook(titleLabel, TextLook::CardTitle);
    titles->addWidget(titleLabel);
    auto *subtitleLabel = new QLabel(subtitle, this);
    subtitleLabel->setWordWrap(true);
    setTextLook(subtitleLabel, TextLook::Hint);
    titles->addWidget(subtitleLabel);
    // The stretch gives the titles the width left beside the badge.
    header->addLayout(titles, 1);
    m_body->addLayout(header);
}

QWidget *SettingsCard::makeRow(const QString &title, const QString &hint, QWidget *control,
                               QWidget *parent)
{
    return makeCardRow(title, hint, control, parent,
                       {.verticalMargin = 2,
                        .textSpacing = 1,
                        .title = TextLook::SettingTitle,
                        .hint = TextLook::Caption});
}
