/*
 * Fills the account switcher with rows whose clicks close the pop-up and then call the owner's
 * handlers. The handlers are looked up at the click, so the owner may set them after the rows are
 * built.
 */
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

void AccountPopup::setEntries(const QList<SwitcherEntry> &entries, bool signInWaiting)
{
    clearLayout(layout);
    addSectionTitle(QObject::tr("Accounts"), QMargins(8, 2, 0, 4));

    for (const SwitcherEntry &entry : entries) {
        auto *face = new QLabel;
        face->setFixedSize(36, 36);
        face->setPixmap(entry.face);
        HoverRow *row = addEntryRow(face, entry.name, entry.subtitle, entry.active);
        // The id is copied, because the caller's list may be gone by the time of the click.
        row->onClick = [this, id = entry.id] { closeThenCall(onPick, id); };
    }

    addDivider();
    HoverRow *add = addActionRow(u"plus"_s, QObject::tr("Add account"));
    add->onClick = [this] { closeThenCall(onAdd); };
    if (signInWaiting) {
        // No code here enables the row again; the next setEntries builds a new one.
        add->setEnabled(false);
        add->toolTipText = [] {
            return QObject::tr("Sign-in already in progress. Finish it in your browser.");
        };
    }
    addActionRow(u"user"_s, QObject::tr("Manage accounts"))->onClick = [this] { closeThenCall(onManage); };
    adjustSize();
}

