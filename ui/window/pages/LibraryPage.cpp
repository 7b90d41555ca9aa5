#include "ui/window/pages/LibraryPage.h"

#include "ui/logic/BackgroundInstanceList.h"
#include "ui/logic/InstanceLooks.h"
#include "ui/logic/InstanceOrdering.h"
#include "ui/theme/IconCache.h"
#include "ui/theme/Palette.h"
#include "ui/widgets/InstanceTile.h"
#include "ui/widgets/LazyRowList.h"
#include "ui/widgets/NoLoneWordLabel.h"
#include "ui/widgets/WidgetFactories.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

constexpr int columns = 3;
constexpr int tileHeight = 84;
constexpr int gridSpacing = 12;
constexpr int emptyMessageHeight = 64;

// The field's width that shows its hint whole. Qt's size hint is room for 17 "x" with the
// field's frame, padding, margins and actions around it; the hint takes the x's place.
int widthShowingHint(const QLineEdit *field)
{
    const QFontMetrics metrics(field->font());
    const int around = field->sizeHint().width() - 17 * metrics.horizontalAdvance(u'x');
    return around + metrics.horizontalAdvance(field->placeholderText()) + 1;
}

QComboBox *makeBox(const QStringList &items, QWidget *parent)
{
    auto *box = new QComboBox(parent);
    box->addItems(items);
    // At least 150 wide, wider where the longest item needs it, also when the row is short of
    // room.
    box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    box->ensurePolished();
    box->setMinimumWidth(std::max(150, box->sizeHint().width()));
    box->setFixedHeight(38);
    return box;
}

} // namespace

LibraryPage::LibraryPage(Host host, QWidget *parent)
    : QWidget(parent)
    , m_host(std::move(host))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(28, 8, 28, 0);
    column->setSpacing(14);

    auto *header = new QHBoxLayout;
    header->setSpacing(10);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(0);
    auto *title = new QLabel(tr("Library"), this);
    title->setObjectName(u"halvoranPageTitle"_s);
    titles->addWidget(title);
    // In the smallest window the caption takes a second line so that the controls beside it
    // show their words whole.
    auto *caption = new NoLoneWordLabel(tr("Every instance in one place."), this);
    caption->setObjectName(u"halvoranRowCaption"_s);
    titles->addWidget(caption);
    header->addLayout(titles, 1);

    m_search = new QLineEdit(this);
    m_search->setPlaceholderText(tr("Search instances"));
    m_search->addAction(makeIcon(u"search"_s, dimTextColor, 16), QLineEdit::LeadingPosition);
    // Gives way before the boxes and the button are cut in the smallest window, down to the
    // width its hint shows whole in.
    m_search->setFixedHeight(38);
    const int fitsHint = widthShowingHint(m_search);
    m_search->setMinimumWidth(fitsHint);
    m_search->setMaximumWidth(std::max(230, fitsHint));
    header->addWidget(m_search, 1);
    m_sort = makeBox({tr("Last played"), tr("Name"), tr("Minecraft version")}, this);
    header->addWidget(m_sort);
    m_filter = makeBox({tr("All instances"), tr("Halvoran"), tr("Fabric"), tr("Vanilla")}, this);
    header->addWidget(m_filter);
    QPushButton *create = makeButton(tr("New instance"), "halvoranPrimary", this, u"plus"_s, 38);
    connect(create, &QPushButton::clicked, this, [this] { m_host.newInstance(); });
    header->addWidget(create);
    column->addLayout(header);

    m_grid = new LazyRowList(this);
    column->addWidget(m_grid, 1);

    m_listing = new BackgroundInstanceList(
        [this](const QList<Instances::Info> &listed) {
            m_listed = listed;
            showListed();
        },
        this);
    // The boxes and the search work on the listing at hand: a key press lists nothing.
    connect(m_search, &QLineEdit::textChanged, this, [this] { showListed(); });
    connect(m_sort, &QComboBox::currentIndexChanged, this, [this] { showListed(); });
    connect(m_filter, &QComboBox::currentIndexChanged, this, [this] { showListed(); });
    rebuildGrid();
}

LibraryPage::~LibraryPage() = default;

void LibraryPage::rebuildGrid()
{
    m_listing->request();
}

void LibraryPage::showListed()
{
    const QString currentId = m_host.currentId();
    QList<Instances::Info> shown =
        libraryInstances(m_listed, m_search->text(), libraryFilterAt(m_filter->currentIndex()),
                         librarySortAt(m_sort->currentIndex()));
    // Showing the page again with nothing changed keeps the tiles it has.
    if (m_grid->itemCount() > 0 && looksAlike(shown, m_shown) && currentId == m_currentId)
        return;
    m_currentId = currentId;
    m_shown = std::move(shown);
    if (m_shown.isEmpty()) {
        m_grid->setItems({emptyMessageHeight}, 0, [this](int) {
            QLabel *label = makePlainLabel(tr("No instances match."), nullptr);
            label->setObjectName(u"libraryNoMatch"_s);
            return label;
        });
        return;
    }
    const qsizetype rows = (m_shown.size() + columns - 1) / columns;
    m_grid->setItems(QList<int>(rows, tileHeight), gridSpacing,
                     [this](int row) { return makeRow(row); });
}

QWidget *LibraryPage::makeRow(int row) const
{
    auto *line = new QWidget;
    auto *layout = new QHBoxLayout(line);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(gridSpacing);
    for (int column = 0; column < columns; ++column) {
        const qsizetype index = qsizetype(row) * columns + column;
        if (index >= m_shown.size()) {
            // Keeps the tiles of a short last row as wide as those above.
            layout->addWidget(new QWidget(line), 1);
            continue;
        }
        const Instances::Info &info = m_shown.at(index);
        auto *tile = new InstanceTile(info, info.id == m_currentId, line);
        tile->setFixedHeight(tileHeight);
        tile->onClick = [open = m_host.openInstance, id = info.id] { open(id); };
        layout->addWidget(tile, 1);
    }
    return line;
}
