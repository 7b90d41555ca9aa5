/*
 * Shows an instance's name and a grid of icon buttons, and holds both choices until they are read.
 * A click on an icon goes through pickIcon, which stores the key, sets the checked state of the
 * buttons and then calls onIconPicked. Button n stands for entry n of instanceIconKeys, both when
 * the grid is built and when it is marked again, so that list has to keep its order while the tab
 * exists.
 */
#include "ui/window/pages/OptionsGeneralTab.h"

#include "ui/logic/WindowText.h"
#include "ui/widgets/CardKit.h"
#include "ui/widgets/InstanceIcons.h"
#include "ui/widgets/WidgetFactories.h"
#include "ui/window/pages/OptionsBuilders.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr int gridColumns = 7;

} // namespace

OptionsGeneralTab::OptionsGeneralTab(const Instances::Info &instance, QWidget *parent)
    : QWidget(parent)
    , m_name(new QLineEdit(instance.name, this))
    , m_iconKey(resolveIconKey(instance))
{
    m_name->setObjectName(u"optName"_s);
    m_name->setFixedWidth(280);
    m_name->setEnabled(!instance.isMain);
    QVBoxLayout *page = makeOptPageLayout(
        this, windowText("General"),
        instance.isMain ? windowText("Halvoran Client's name and icon are managed for you.")
                        : QString());
    QFrame *card = makeCard(this);
    QVBoxLayout *layout = makeCardLayout(card);
    layout->addWidget(makeCardRow(windowText("Name"),
                                  windowText("Shown in the sidebar and on the Play button."),
                                  m_name, card));
    layout->addWidget(makeDivider(card));
    layout->addSpacing(4);
    layout->addWidget(makePlainLabel(windowText("Icon"), TextLook::RowTitle, card));

    auto *iconGrid = new QWidget(card);
    auto *grid = new QGridLayout(iconGrid);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(6);
    const QStringList &keys = instanceIconKeys();
    for (int n = 0; n < keys.size(); ++n) {
        const QString &key = keys.at(n);
        auto *button = new QPushButton(iconGrid);
        button->setCheckable(true);
        button->setFixedSize(42, 42);
        // Drawn with the name as it is when the tab is built; typing another name does not redraw
        // the icons.
        button->setIcon(renderInstanceIcon(key, m_name->text(), 32, QString(), 2.0));
        button->setIconSize(QSize(32, 32));
        button->setChecked(key == m_iconKey);
        button->setEnabled(!instance.isMain);
        button->setCursor(Qt::PointingHandCursor);
        button->setObjectName(u"optIconChoice"_s);
        // With seven columns, n = 9 lands in row 1, column 2.
        grid->addWidget(button, n / gridColumns, n % gridColumns);
        connect(button, &QPushButton::clicked, this, [this, key] { pickIcon(key); });
        m_iconButtons.append(button);
    }
    layout->addWidget(iconGrid);
    page->addWidget(card);
    page->addStretch();
}

QString OptionsGeneralTab::typedName() const
{
    return m_name->text();
}

void OptionsGeneralTab::pickIcon(const QString &key)
{
    m_iconKey = key;
    const QStringList &keys = instanceIconKeys();
    // A checkable button flips itself when clicked, so a second click on the chosen icon would
    // uncheck it. Setting every button puts that right and also clears the one chosen before.
    for (qsizetype n = 0; n < m_iconButtons.size(); ++n)
        m_iconButtons.at(n)->setChecked(keys.at(n) == key);
    if (onIconPicked)
        onIconPicked(key);
}
