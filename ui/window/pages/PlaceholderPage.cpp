/*
 * Builds a page from a title and a fixed note, held at the top by the closing stretch; the given
 * parent owns it.
 */
#include "ui/window/pages/PlaceholderPage.h"

#include <QCoreApplication>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

QWidget *makePlaceholderPage(const QString &title, QWidget *parent)
{
    auto *page = new QWidget(parent);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(28, 20, 28, 24);
    layout->setSpacing(10);
    auto *heading = new QLabel(title, page);
    heading->setObjectName(u"halvoranPageTitle"_s);
    layout->addWidget(heading);
    // A free function has no tr() of its own, so the translation context is named here.
    auto *note = new QLabel(
        QCoreApplication::translate("HomeWindow", "This page isn't available in this build yet."),
        page);
    note->setObjectName(u"halvoranPageSub"_s);
    layout->addWidget(note);
    layout->addStretch();
    return page;
}
