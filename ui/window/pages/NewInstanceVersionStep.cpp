/*
 * Shows what NewInstanceVersions offers and hands back what is highlighted. enter stores the
 * source and asks for the load; a finished load, a toggle of the snapshot box and a later enter
 * with the lists at hand all end in fillLists, which rebuilds the list and the loader box from a
 * single offer. The choice is not stored apart from the widgets: chosenVersion and chosenLoader
 * read it from them when called.
 */
#include "ui/window/pages/NewInstanceVersionStep.h"

#include "ui/logic/NewInstanceChoice.h"
#include "ui/logic/NewInstanceVersions.h"
#include "ui/logic/WindowText.h"
#include "ui/theme/Palette.h"
#include "ui/widgets/CardFrame.h"
#include "ui/widgets/WidgetFactories.h"
#include "ui/window/pages/NewInstanceStepFrame.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

NewInstanceVersionStep::NewInstanceVersionStep(VersionLists::Get get, bool offlineLists,
                                               QWidget *parent)
    : QWidget(parent)
    , m_versions(new NewInstanceVersions(std::move(get), offlineLists, this))
{
    // Both callbacks reach widgets that are created further down, so no load may start before the
    // constructor has ended.
    m_versions->onLoaded = [this] { fillLists(); };
    m_versions->onFailed = [this](const QString &error) { m_status->setText(error); };

    const auto [layout, card] = layOutNewInstanceStep(this);
    auto *cardLayout = new QVBoxLayout(card);
    cardLayout->setContentsMargins(18, 16, 18, 16);
    cardLayout->setSpacing(10);
    auto *top = new QHBoxLayout;
    top->addWidget(makeSectionLabel(windowText("Minecraft version"), card, "halvoranSection"));
    top->addStretch();
    m_showSnapshots = new QCheckBox(windowText("Show snapshots"), card);
    // A toggle makes a new offer from m_versions without asking for a load.
    connect(m_showSnapshots, &QCheckBox::toggled, this, [this] { fillLists(); });
    top->addWidget(m_showSnapshots);
    cardLayout->addLayout(top);
    m_versionList = new QListWidget(card);
    m_versionList->setObjectName(u"halvoranVersionList"_s);
    m_versionList->setMinimumHeight(240);
    cardLayout->addWidget(m_versionList, 1);
    m_status = makePlainLabel(windowText("Loading versions…"), {}, card);
    m_status->setObjectName(u"halvoranPageSub"_s);
    cardLayout->addWidget(m_status);

    auto *row = new QHBoxLayout;
    QLabel *loaderLabel = makePlainLabel(windowText("Fabric loader"), {}, this);
    loaderLabel->setObjectName(u"halvoranFieldLabel"_s);
    row->addWidget(loaderLabel);
    m_loaderBox = new QComboBox(this);
    m_loaderBox->setMinimumWidth(220);
    row->addWidget(m_loaderBox);
    row->addStretch();
    QPushButton *back =
        makeButton(windowText("Back"), "halvoranSecondary", this, u"arrow-left"_s, 38);
    // onBack is looked up at the click, not here, so the page can set it after construction; until
    // then the button does nothing.
    connect(back, &QPushButton::clicked, this, [this] {
        if (onBack)
            onBack();
    });
    row->addWidget(back);
    QPushButton *next =
        makeButton(windowText("Continue"), "halvoranPrimary", this, u"chevron-right"_s, 38);
    connect(next, &QPushButton::clicked, this, [this] {
        if (onContinue)
            onContinue();
    });
    row->addWidget(next);
    pressOnReturn(this, next);
    layout->addLayout(row);
    // The step opens with the focus on the list, so the box that changes what it lists is the
    // next stop, then the row under the card: no control of the step waits for the end of a
    // round through the whole window.
    setTabOrder(m_versionList, m_showSnapshots);
    setTabOrder(m_showSnapshots, m_loaderBox);
    setTabOrder(m_loaderBox, back);
    setTabOrder(back, next);
}

void NewInstanceVersionStep::enter(const QString &source)
{
    // This comes before the load because fillLists reads m_source, whether it is called just below
    // or later from onLoaded.
    m_source = source;
    m_loaderBox->setVisible(source == NewInstanceChoice::fabricSource);
    if (m_versions->load())
        fillLists();
    else
        m_status->setText(windowText("Loading versions from Mojang and Fabric…"));
    // The arrows pick a version and Return continues, whatever was clicked to get here.
    m_versionList->setFocus();
}

QString NewInstanceVersionStep::chosenVersion() const
{
    const QListWidgetItem *item = m_versionList->currentItem();
    return item ? item->text() : QString();
}

// Reads the box even while it is hidden, so for a source other than Fabric the text is whatever
// the last offer put there.
QString NewInstanceVersionStep::chosenLoader() const
{
    return m_loaderBox->currentText();
}

void NewInstanceVersionStep::fillLists()
{
    // The highlighted version has to be read before clear() below drops it, so that the offer can
    // take it into account when it names the row to highlight.
    const NewInstanceVersions::Offer offer =
        m_versions->offer(m_source, m_showSnapshots->isChecked(), chosenVersion());
    {
        // Clearing and refilling would otherwise send out changes of the current row while the
        // list is half built. The braces end the silence once the list is filled.
        const QSignalBlocker blockList(m_versionList);
        m_versionList->clear();
        for (const NewInstanceVersions::Item &item : offer.versions) {
            // Given the list as parent, the item appends itself and belongs to the list, so the
            // rows keep the order of offer.versions that offer.current indexes.
            auto *row = new QListWidgetItem(item.id, m_versionList);
            if (item.snapshot)
                row->setForeground(mutedTextColor);
        }
        if (offer.current >= 0)
            m_versionList->setCurrentRow(offer.current);
    }
    {
        // The loader picked before is not carried over: filling an emptied box makes its first
        // entry current, so each refill goes back to the first of offer.loaders.
        const QSignalBlocker blockBox(m_loaderBox);
        m_loaderBox->clear();
        m_loaderBox->addItems(offer.loaders);
    }
    m_status->setText(offer.status);
}
