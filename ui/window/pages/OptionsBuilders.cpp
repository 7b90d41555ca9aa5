/*
 * Builds the head common to the options tabs, a title and an optional hint, in a new column
 * layout.
 */
#include "ui/window/pages/OptionsBuilders.h"

#include "ui/widgets/CardKit.h"
#include "ui/widgets/WidgetFactories.h"

#include <QLabel>
#include <QVBoxLayout>

QVBoxLayout *makeOptPageLayout(QWidget *page, const QString &title, const QString &subtitle)
{
    // Constructing the layout with page installs it there, so page must not have a layout yet.
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(28, 24, 28, 20);
    layout->setSpacing(12);
    layout->addWidget(makePlainLabel(title, TextLook::Heading, page));
    if (!subtitle.isEmpty())
        layout->addWidget(makeHint(subtitle, page, true));
    return layout;
}

QWidget *makeOptPage(const QString &title, const QString &subtitle, QWidget *parent)
{
    auto *page = new QWidget(parent);
    makeOptPageLayout(page, title, subtitle);
    return page;
}
