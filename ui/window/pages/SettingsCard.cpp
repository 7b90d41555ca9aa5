#include "ui/window/pages/SettingsCard.h"

#include "ui/widgets/WidgetFactories.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

SettingsCard::SettingsCard(const QString &iconName, const QString &title, const QString &subtitle,
                           QWidget *parent, const QColor &iconColour, const QColor &iconBackground)
    : CardFrame(parent)
    , m_body(new QVBoxLayout(this))
{
    m_body->setContentsMargins(22, 20, 22, 20);
    m_body->setSpacing(14);
    auto *header = new QHBoxLayout;
    header->setSpacing(14);
    header->addWidget(makeIconBadge(iconName, iconColour, iconBackground, this, 38, 18), 0,
                      Qt::AlignTop);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(2);
    auto *titleLabel = new QLabel(title, this);
    titleLabel->setStyleSheet(u"font-size: 16px; font-weight: 800; color: #ffffff;"_s);
    titles->addWidget(titleLabel);
    auto *subtitleLabel = new QLabel(subtitle, this);
    subtitleLabel->setWordWrap(true);
    subtitleLabel->setStyleSheet(u"font-size: 12px; color: #8c8d97;"_s);
    titles->addWidget(subtitleLabel);
    header->addLayout(titles, 1);
    m_body->addLayout(header);
}

QWidget *makeSettingsRow(QWidget *parent, const QString &title, const QString &subtitle,
                         QWidget *control)
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 2, 0, 2);
    layout->setSpacing(16);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(1);
    auto *titleLabel = new QLabel(title, row);
    titleLabel->setStyleSheet(u"font-size: 13px; font-weight: 700; color: #f4f4f8;"_s);
    texts->addWidget(titleLabel);
    if (!subtitle.isEmpty()) {
        auto *subtitleLabel = new QLabel(subtitle, row);
        subtitleLabel->setWordWrap(true);
        subtitleLabel->setStyleSheet(u"font-size: 11px; color: #8c8d97;"_s);
        texts->addWidget(subtitleLabel);
    }
    layout->addLayout(texts, 1);
    control->setParent(row);
    layout->addWidget(control, 0, Qt::AlignVCenter);
    return row;
}
