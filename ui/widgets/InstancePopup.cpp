#include "ui/widgets/InstancePopup.h"

#include "ui/theme/Palette.h"
#include "ui/widgets/HoverRow.h"
#include "ui/widgets/LayoutHelpers.h"
#include "ui/widgets/WidgetFactories.h"

#include <QLabel>
#include <QMargins>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace Pages {

namespace {

QWidget *entryPicture(const InstanceEntry &entry)
{
    if (!entry.icon.isNull()) {
        auto *label = new QLabel;
        label->setFixedSize(36, 36);
        label->setPixmap(entry.icon);
        return label;
    }
    if (entry.main)
        return makeIconBadge(u"layers"_s, Qt::white, withAlpha(accentColor, 200), nullptr, 36, 18);
    return makeIconBadge(u"box"_s, entry.supported ? textColor : dimTextColor, QColor(255, 255, 255, 14),
                         nullptr, 36, 18);
}

} // namespace

InstancePopup::InstancePopup(QWidget *parent)
    : PopupFrame(parent)
{
}

InstancePopup::~InstancePopup() = default;

void InstancePopup::setEntries(const QList<InstanceEntry> &entries)
{
    clearLayout(layout);
    addSectionTitle(QObject::tr("Instances"), QMargins(8, 2, 0, 4));

    bool otherTitleShown = false;
    for (const InstanceEntry &entry : entries) {
        // Everything after the main instance (the data folder's, then the previous launcher's)
        // stands under the second title.
        if (!entry.main && !otherTitleShown) {
            layout->addSpacing(4);
            addSectionTitle(QObject::tr("From your old launcher"), QMargins(8, 4, 0, 4));
            otherTitleShown = true;
        }
        const QString nameStyle = entry.supported ? u"font-size: 14px; font-weight: 700; color: #ffffff;"_s
                                                  : u"font-size: 14px; font-weight: 700; color: #6c6d77;"_s;
        HoverRow *row = addEntryRow(entryPicture(entry), entry.name, nameStyle, entry.subtitle, entry.current);
        row->setEnabled(entry.supported);
        if (entry.supported) {
            row->onClick = [this, id = entry.id] { closeThenCall(onPick, id); };
        }
    }

    addDivider();
    HoverRow *folder = addActionRow(u"folder"_s, QObject::tr("Open instance folder"));
    folder->onClick = [this] { closeThenCall(onOpenFolder); };
    adjustSize();
}

} // namespace Pages
