#include "ui/window/pages/OptionsBuilders.h"

#include "ui/widgets/WidgetFactories.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

QVBoxLayout *makeOptPageLayout(QWidget *page, const QString &title, const QString &subtitle)
{
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(28, 24, 28, 20);
    layout->setSpacing(12);
    layout->addWidget(makePlainLabel(
        title, u"color: #ffffff; font-size: 17px; font-weight: 800; background: transparent;"_s,
        page));
    if (!subtitle.isEmpty())
        layout->addWidget(makeOptHint(subtitle, page, true));
    return layout;
}

QWidget *makeOptPage(const QString &title, const QString &subtitle, QWidget *parent)
{
    auto *page = new QWidget(parent);
    makeOptPageLayout(page, title, subtitle);
    return page;
}

QFrame *makeOptCard(QWidget *parent)
{
    auto *card = new QFrame(parent);
    card->setObjectName(u"optCard"_s);
    card->setStyleSheet(u"QFrame#optCard { background: #1b1c20; border: 1px solid #2a2b31; "
                        u"border-radius: 14px; }"_s);
    return card;
}

QVBoxLayout *makeOptCardLayout(QFrame *card)
{
    auto *layout = new QVBoxLayout(card);
    layout->setContentsMargins(18, 14, 18, 14);
    return layout;
}

QWidget *makeOptRow(const QString &title, const QString &hint, QWidget *control, QWidget *parent)
{
    auto *row = new QWidget(parent);
    // Scoped to the row, so the control keeps its own fill.
    row->setObjectName(u"optRow"_s);
    row->setStyleSheet(u"QWidget#optRow { background: transparent; }"_s);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 4, 0, 4);
    layout->setSpacing(16);
    auto *text = new QVBoxLayout;
    text->setSpacing(2);
    text->addWidget(makePlainLabel(
        title, u"color: #ececf1; font-size: 13px; font-weight: 700; background: transparent;"_s,
        row));
    if (!hint.isEmpty())
        text->addWidget(makeOptHint(hint, row, true));
    layout->addLayout(text, 1);
    control->setParent(row);
    layout->addWidget(control, 0, Qt::AlignVCenter);
    return row;
}

QFrame *makeOptDivider(QWidget *parent)
{
    auto *divider = new QFrame(parent);
    divider->setFixedHeight(1);
    divider->setStyleSheet(u"background: #2a2b31; border: none;"_s);
    return divider;
}

QLabel *makeOptHint(const QString &text, QWidget *parent, bool wordWrap)
{
    QLabel *hint = makePlainLabel(
        text, u"color: #8c8d97; font-size: 12px; background: transparent;"_s, parent);
    hint->setWordWrap(wordWrap);
    return hint;
}

QWidget *makeOptInfoRow(const QString &key, const QString &value, QWidget *parent,
                        QLabel **valueOut)
{
    auto *row = new QWidget(parent);
    row->setStyleSheet(u"background: transparent;"_s);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 3, 0, 3);
    QLabel *keyLabel =
        makePlainLabel(key, u"color: #8c8d97; font-size: 13px; background: transparent;"_s, row);
    keyLabel->setFixedWidth(130);
    layout->addWidget(keyLabel);
    QLabel *valueLabel = makePlainLabel(
        value, u"color: #ececf1; font-size: 13px; font-weight: 600; background: transparent;"_s,
        row);
    valueLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    valueLabel->setWordWrap(true);
    layout->addWidget(valueLabel, 1);
    if (valueOut)
        *valueOut = valueLabel;
    return row;
}

QLabel *makeOptCardTitle(const QString &text, QWidget *parent)
{
    return makePlainLabel(
        text, u"color: #ffffff; font-size: 14px; font-weight: 800; background: transparent;"_s,
        parent);
}
