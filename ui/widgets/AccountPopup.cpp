#include "ui/widgets/AccountPopup.h"

#include "ui/widgets/HoverRow.h"
#include "ui/widgets/LayoutHelpers.h"

#include <QLabel>
#include <QMargins>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

AccountPopup::AccountPopup(QWidget *parent)
    : PopupFrame(parent)
{
    setFixedWidth(372);
}

AccountPopup::~AccountPopup() = default;

void AccountPopup::setEntries(const QList<SwitcherEntry> &entries)
{
    clearLayout(layout);
    addSectionTitle(QObject::tr("Accounts"), QMargins(8, 2, 0, 4));

    for (const SwitcherEntry &entry : entries) {
        auto *face = new QLabel;
        face->setFixedSize(36, 36);
        face->setPixmap(entry.face);
        HoverRow *row = addEntryRow(face, entry.name, u"font-size: 14px; font-weight: 700; color: #ffffff;"_s,
                                    entry.subtitle, entry.active);
        row->onClick = [this, id = entry.id] { closeThenCall(onPick, id); };
    }

    addDivider();
    addActionRow(u"plus"_s, QObject::tr("Add account"))->onClick = [this] { closeThenCall(onAdd); };
    addActionRow(u"user"_s, QObject::tr("Manage accounts"))->onClick = [this] { closeThenCall(onManage); };
    adjustSize();
}
