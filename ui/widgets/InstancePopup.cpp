#include "ui/widgets/InstancePopup.h"

#include "ui/theme/Palette.h"
#include "ui/widgets/HoverRow.h"
#include "ui/widgets/InstanceIconView.h"
#include "ui/widgets/LayoutHelpers.h"
#include "ui/widgets/LazyRowList.h"
#include "ui/widgets/WidgetFactories.h"

#include <QLabel>
#include <QMargins>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;


namespace {

constexpr int rowHeight = 54;
constexpr int rowSpacing = 2;
// However little room there is, the list shows a few rows.
constexpr int minimumListHeight = 3 * rowHeight;

QWidget *entryPicture(const InstanceEntry &entry)
{
    if (!entry.iconKey.isEmpty())
        return new InstanceIconView(entry.iconKey, entry.name, entry.iconFolder, 36);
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

    // The instances still in the previous launcher's folder come last and stand under the second
    // title, which is made now: its height places the rows below it. The player's own instances
    // of the data folder stay under the first.
    const auto firstOther = std::find_if(entries.cbegin(), entries.cend(),
                                         [](const InstanceEntry &entry) { return entry.pending; });
    const int otherTitleAt = firstOther == entries.cend() ? -1 : int(firstOther - entries.cbegin());
    m_entries = entries;
    m_rowItems.clear();
    m_list = new LazyRowList(this);
    layout->addWidget(m_list);
    QWidget *otherTitle = nullptr;
    QList<int> heights;
    for (int i = 0; i < entries.size(); ++i) {
        if (i == otherTitleAt) {
            // Hidden until the list shows it; it goes with the list when it never does.
            otherTitle = new QWidget(m_list);
            otherTitle->hide();
            auto *box = new QVBoxLayout(otherTitle);
            box->setContentsMargins(0, 4, 0, 0); // the spacing above the title
            box->addWidget(makeSectionTitle(QObject::tr("From your old launcher"), QMargins(8, 4, 0, 4)));
            heights.append(otherTitle->sizeHint().height());
        }
        heights.append(rowHeight);
    }

    const auto make = [this, otherTitle, otherTitleAt](int item) -> QWidget * {
        const bool pastTitle = otherTitleAt >= 0 && item > otherTitleAt;
        if (otherTitleAt >= 0 && item == otherTitleAt)
            return otherTitle;
        return makeRow(m_entries.at(pastTitle ? item - 1 : item));
    };
    for (int i = 0; i < entries.size(); ++i)
        m_rowItems.append(otherTitleAt >= 0 && i >= otherTitleAt ? i + 1 : i);
    m_list->setItems(heights, rowSpacing, make);

    // The whole list while it fits under the maximum height, else as much as fits; the rest
    // scrolls.
    const int listHeight = m_list->contentHeight();
    m_list->setFixedHeight(listHeight);
    addDivider();
    m_folderRow = addActionRow(u"folder"_s, QObject::tr("Open instance folder"));
    m_folderRow->onClick = [this] { closeThenCall(onOpenFolder); };
    const int excess = layout->sizeHint().height() - maximumHeight();
    if (excess > 0)
        m_list->setFixedHeight(std::max(std::min(listHeight, minimumListHeight), listHeight - excess));
    m_list->makeItemsInView();
    adjustSize();
}

HoverRow *InstancePopup::rowOf(int index) const
{
    return index >= 0 && index < m_rowItems.size()
               ? static_cast<HoverRow *>(m_list->madeItem(m_rowItems.at(index)))
               : nullptr;
}

void InstancePopup::scrollToEntry(int index)
{
    if (index >= 0 && index < m_rowItems.size())
        m_list->scrollToItem(m_rowItems.at(index));
}

HoverRow *InstancePopup::makeRow(const InstanceEntry &entry)
{
    // Disabled, which also dims the name.
    HoverRow *row = makeEntryRow(entryPicture(entry), entry.name, entry.subtitle, entry.current);
    row->setEnabled(entry.supported);
    if (entry.supported) {
        row->onClick = [this, id = entry.id] { closeThenCall(onPick, id); };
    }
    return row;
}

bool InstancePopup::focusNextPrevChild(bool next)
{
    if (!m_folderRow)
        return PopupFrame::focusNextPrevChild(next);
    const Qt::FocusReason reason = next ? Qt::TabFocusReason : Qt::BacktabFocusReason;
    QWidget *focus = focusWidget();
    // The list walks its own rows and hands on only past its ends, where the folder row comes
    // next either way: below the last entry, and round from the first.
    if (focus && m_list->isAncestorOf(focus)) {
        m_folderRow->setFocus(reason);
        return true;
    }
    // From the folder row round to the first entry or back to the last. From outside the rows
    // at the current entry, else at the first stop or the last, the folder row.
    int from = next ? 0 : m_list->itemCount() - 1;
    if (focus != m_folderRow) {
        const auto current =
            std::find_if(m_entries.cbegin(), m_entries.cend(),
                         [](const InstanceEntry &entry) { return entry.current && entry.supported; });
        if (current != m_entries.cend())
            from = m_rowItems.at(current - m_entries.cbegin());
        else if (!next)
            from = -1;
    }
    if (!m_list->focusItemFrom(from, next))
        m_folderRow->setFocus(reason);
    return true;
}

void InstancePopup::showEvent(QShowEvent *event)
{
    PopupFrame::showEvent(event);
    // Only now: before the first show the list has no scroll range.
    const auto current = std::find_if(m_entries.cbegin(), m_entries.cend(),
                                      [](const InstanceEntry &entry) { return entry.current; });
    if (current != m_entries.cend())
        scrollToEntry(int(current - m_entries.cbegin()));
}

