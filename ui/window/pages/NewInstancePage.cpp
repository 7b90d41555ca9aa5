#include "ui/window/pages/NewInstancePage.h"

#include "core/InstanceCreation.h"
#include "core/InstanceEdits.h"
#include "core/Instances.h"
#include "core/Paths.h"
#include "ui/logic/NewInstanceChoice.h"
#include "ui/logic/NewInstanceVersions.h"
#include "ui/logic/WindowText.h"
#include "ui/theme/IconCache.h"
#include "ui/theme/Palette.h"
#include "ui/widgets/CardFrame.h"
#include "ui/widgets/InstanceIcons.h"
#include "ui/widgets/WidgetFactories.h"
#include "ui/window/PageKeys.h"
#include "ui/window/pages/NewInstanceSources.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace NewInstanceChoice;

namespace {

constexpr double iconRatio = 2.0;
constexpr int previewSide = 112;
constexpr int gridIconSide = 34;
constexpr int iconColumns = 7;

// A step's page: a card that takes the height, with the step's button row to go below it.
struct StepFrame {
    QWidget *page;
    QVBoxLayout *layout;
    Pages::CardFrame *card;
};

StepFrame makeStepFrame(QWidget *parent)
{
    auto *page = new QWidget(parent);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 4, 0, 0);
    layout->setSpacing(12);
    auto *card = new Pages::CardFrame(page);
    layout->addWidget(card, 1);
    return {page, layout, card};
}

// Return and Enter anywhere in the step press its primary button, while it can be pressed.
void pressOnReturn(QWidget *step, QPushButton *primary)
{
    for (const int key : {Qt::Key_Return, Qt::Key_Enter}) {
        auto *shortcut = new QShortcut(QKeySequence(key), step);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        QObject::connect(shortcut, &QShortcut::activated, primary, [primary] {
            if (primary->isEnabled() && primary->isVisible())
                primary->click();
        });
    }
}

} // namespace

NewInstancePage::NewInstancePage(NewInstancePageActions actions, bool offlineLists, QWidget *parent)
    : QWidget(parent)
    , m_actions(std::move(actions))
    , m_versions(new NewInstanceVersions(m_actions.get, offlineLists, this))
{
    m_versions->onLoaded = [this] { fillVersionLists(); };
    m_versions->onFailed = [this](const QString &error) { m_versionStatus->setText(error); };

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(28, 12, 28, 20);
    layout->setSpacing(12);
    layout->addWidget(buildHeader());

    m_steps = new QStackedWidget(this);
    auto *sourceScroll = new QScrollArea(m_steps);
    sourceScroll->setWidgetResizable(true);
    sourceScroll->setFrameShape(QFrame::NoFrame);
    sourceScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_sourceColumn = new QWidget(sourceScroll->viewport());
    m_sourceLayout = new QVBoxLayout(m_sourceColumn);
    m_sourceLayout->setContentsMargins(0, 4, 4, 8);
    m_sourceLayout->setSpacing(12);
    sourceScroll->setWidget(m_sourceColumn);
    m_steps->addWidget(sourceScroll);
    m_steps->addWidget(buildVersionStep());
    m_steps->addWidget(buildNameStep());
    layout->addWidget(m_steps, 1);

    showStep(SourceStep);
}

NewInstancePage::~NewInstancePage() = default;

QWidget *NewInstancePage::buildHeader()
{
    auto *header = new QWidget(this);
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(2);
    auto *title = new QLabel(windowText("New instance"), header);
    title->setObjectName(u"halvoranPageTitle"_s);
    auto *subtitle = new QLabel(
        windowText(
            "Start from the library. Every instance gets its own worlds, mods and settings."),
        header);
    subtitle->setObjectName(u"halvoranPageSub"_s);
    // A narrow window wraps it beside the step strip rather than cutting it.
    subtitle->setWordWrap(true);
    titles->addWidget(title);
    titles->addWidget(subtitle);
    row->addLayout(titles, 1);

    auto *strip = new QWidget(header);
    auto *stripRow = new QHBoxLayout(strip);
    stripRow->setContentsMargins(0, 0, 0, 0);
    stripRow->setSpacing(8);
    const QStringList names{windowText("Source"), windowText("Version"), windowText("Name & icon")};
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (i > 0) {
            auto *chevron = new QLabel(strip);
            chevron->setPixmap(iconPixmap(u"chevron-right"_s, dimTextColor, 14, iconRatio));
            stripRow->addWidget(chevron);
        }
        auto *label = new QLabel(u"%1  %2"_s.arg(i + 1).arg(names.at(i)), strip);
        label->setTextFormat(Qt::PlainText);
        // The current step's pill needs twice its corner radius in height, or it draws square.
        label->setMinimumHeight(26);
        m_stepLabels.append(label);
        stripRow->addWidget(label);
    }
    stripRow->addStretch();
    row->addWidget(strip, 0, Qt::AlignBottom);
    return header;
}

QWidget *NewInstancePage::buildVersionStep()
{
    const auto [page, layout, card] = makeStepFrame(m_steps);
    auto *cardLayout = new QVBoxLayout(card);
    cardLayout->setContentsMargins(18, 16, 18, 16);
    cardLayout->setSpacing(10);
    auto *top = new QHBoxLayout;
    top->addWidget(makeSectionLabel(windowText("Minecraft version"), card, "halvoranSection"));
    top->addStretch();
    m_showSnapshots = new QCheckBox(windowText("Show snapshots"), card);
    connect(m_showSnapshots, &QCheckBox::toggled, this, [this] { fillVersionLists(); });
    top->addWidget(m_showSnapshots);
    cardLayout->addLayout(top);
    m_versionList = new QListWidget(card);
    m_versionList->setMinimumHeight(240);
    m_versionList->setStyleSheet(
        u"QListWidget { background: transparent; border: none; outline: none; }"
        "QListWidget::item { color: #ececf1; padding: 9px 12px; border-radius: 10px; margin: 1px "
        "2px; }QListWidget::item:hover { background: rgba(255,255,255,10); }"
        "QListWidget::item:selected { background: rgba(118,102,232,70); color: #ffffff; }"_s);
    cardLayout->addWidget(m_versionList, 1);
    m_versionStatus = makePlainLabel(windowText("Loading versions…"),
                                     u"color: #8c8d97; font-size: 12px;"_s, card);
    cardLayout->addWidget(m_versionStatus);

    auto *row = new QHBoxLayout;
    row->addWidget(makePlainLabel(windowText("Fabric loader"),
                                  u"color: #ececf1; font-size: 13px; font-weight: 600;"_s, page));
    m_loaderBox = new QComboBox(page);
    m_loaderBox->setMinimumWidth(220);
    row->addWidget(m_loaderBox);
    row->addStretch();
    QPushButton *back =
        makeButton(windowText("Back"), "halvoranSecondary", page, u"arrow-left"_s, 38);
    connect(back, &QPushButton::clicked, this, [this] { showStep(SourceStep); });
    row->addWidget(back);
    QPushButton *next =
        makeButton(windowText("Continue"), "halvoranPrimary", page, u"chevron-right"_s, 38);
    connect(next, &QPushButton::clicked, this, [this] { continueToName(); });
    row->addWidget(next);
    pressOnReturn(page, next);
    layout->addLayout(row);
    return page;
}

QWidget *NewInstancePage::buildNameStep()
{
    const auto [page, layout, card] = makeStepFrame(m_steps);
    auto *cardLayout = new QHBoxLayout(card);
    cardLayout->setContentsMargins(22, 22, 22, 22);
    cardLayout->setSpacing(24);
    m_iconPreview = new QLabel(card);
    m_iconPreview->setFixedSize(previewSide, previewSide);
    cardLayout->addWidget(m_iconPreview, 0, Qt::AlignTop);

    auto *column = new QVBoxLayout;
    column->setSpacing(10);
    column->addWidget(makeSectionLabel(windowText("Name"), card, "halvoranSection"));
    m_nameEdit = new QLineEdit(card);
    m_nameEdit->setObjectName(u"halvoranNameEdit"_s);
    m_nameEdit->setMaxLength(48);
    m_nameEdit->setStyleSheet(u"QLineEdit { border: 1px solid #2a2b31; background: #15161a; }"_s);
    connect(m_nameEdit, &QLineEdit::textChanged, this, [this] { redrawIcons(); });
    column->addWidget(m_nameEdit);
    column->addSpacing(4);
    column->addWidget(makeSectionLabel(windowText("Icon"), card, "halvoranSection"));
    auto *grid = new QGridLayout;
    grid->setSpacing(8);
    const QStringList &keys = instanceIconKeys();
    for (qsizetype i = 0; i < keys.size(); ++i) {
        const QString key = keys.at(i);
        auto *button = new QPushButton(card);
        button->setCheckable(true);
        button->setFixedSize(46, 46);
        button->setIconSize(QSize(gridIconSide, gridIconSide));
        button->setCursor(Qt::PointingHandCursor);
        button->setToolTip(key);
        button->setStyleSheet(
            u"QPushButton { background: transparent; border: 2px solid transparent; "
            "border-radius: 13px; padding: 0; }QPushButton:hover { background: "
            "rgba(255,255,255,12); } QPushButton:checked { border-color: #9d92f2; background: "
            "rgba(118,102,232,50); }"_s);
        connect(button, &QPushButton::clicked, this, [this, key] { chooseIcon(key); });
        grid->addWidget(button, int(i / iconColumns), int(i % iconColumns));
        m_iconButtons.append(button);
    }
    grid->setColumnStretch(iconColumns, 1);
    column->addLayout(grid);
    column->addSpacing(4);
    m_summary = makePlainLabel(QString(), u"color: #a0a1aa; font-size: 12px;"_s, card);
    m_summary->setWordWrap(true);
    column->addWidget(m_summary);
    column->addStretch();
    cardLayout->addLayout(column, 1);

    auto *row = new QHBoxLayout;
    m_createNote = makePlainLabel(copyWaitReason(), u"color: #8c8d97; font-size: 12px;"_s, page);
    m_createNote->setWordWrap(true);
    m_createNote->hide();
    row->addWidget(m_createNote, 1);
    row->addStretch();
    QPushButton *back =
        makeButton(windowText("Back"), "halvoranSecondary", page, u"arrow-left"_s, 40);
    connect(back, &QPushButton::clicked, this, [this] { showStep(stepBeforeName(m_source)); });
    row->addWidget(back);
    m_createButton =
        makeButton(windowText("Create instance"), "halvoranPrimary", page, u"plus"_s, 40);
    connect(m_createButton, &QPushButton::clicked, this, [this] { finish(); });
    row->addWidget(m_createButton);
    pressOnReturn(page, m_createButton);
    layout->addLayout(row);
    return page;
}

void NewInstancePage::rebuildSources()
{
    NewInstanceSourcePicks picks;
    picks.fresh = [this](const QString &source) { pickFresh(source); };
    picks.old = [this](const Instances::Info &instance) {
        if (instance.pending) {
            pickOld(instance);
            return;
        }
        m_actions.select(instance.id);
        m_actions.showPage(PageKey::instance);
    };
    fillNewInstanceSources(m_sourceLayout, m_sourceColumn, m_actions.mainGameVersion(),
                           Instances::list(), m_actions.copyRunning(), picks);
}

void NewInstancePage::refreshShown()
{
    if (step() == SourceStep)
        rebuildSources();
}

void NewInstancePage::followCopying()
{
    if (step() == SourceStep)
        rebuildSources();
    // One copy at a time: the button that would start a second one says why it waits.
    const bool waits = m_source == importSource && m_actions.copyRunning();
    m_createButton->setEnabled(!waits);
    m_createButton->setToolTip(waits ? copyWaitReason() : QString());
    m_createNote->setVisible(waits);
}

int NewInstancePage::step() const
{
    return m_steps->currentIndex();
}

void NewInstancePage::showStep(int step)
{
    m_steps->setCurrentIndex(step);
    for (qsizetype i = 0; i < m_stepLabels.size(); ++i)
        m_stepLabels.at(i)->setStyleSheet(stepStyle(stepLook(int(i), step, m_source)));
    switch (step) {
    case SourceStep:
        rebuildSources();
        break;
    case VersionStep:
        m_loaderBox->setVisible(m_source == fabricSource);
        loadVersionList();
        // The arrows pick a version and Return continues, whatever was clicked to get here.
        m_versionList->setFocus();
        break;
    case NameStep:
        enterNameStep();
        break;
    default:
        break;
    }
}

void NewInstancePage::pickFresh(const QString &source)
{
    m_source = source;
    if (source == packSource) {
        m_iconKey = u"moon"_s;
        m_nameEdit->setText(windowText("Halvoran Client 2"));
        showStep(NameStep);
        return;
    }
    m_iconKey = source == vanillaSource ? u"stone"_s : u"grass"_s;
    showStep(VersionStep);
}

void NewInstancePage::pickOld(const Instances::Info &instance)
{
    m_source = importSource;
    m_import = instance;
    m_iconKey = resolveIconKey(instance);
    m_nameEdit->setText(instance.name);
    showStep(NameStep);
}

void NewInstancePage::loadVersionList()
{
    if (m_versions->load())
        fillVersionLists();
    else
        m_versionStatus->setText(windowText("Loading versions from Mojang and Fabric…"));
}

void NewInstancePage::fillVersionLists()
{
    const NewInstanceVersions::Offer offer =
        m_versions->offer(m_source, m_showSnapshots->isChecked(), chosenVersion());
    {
        const QSignalBlocker blockList(m_versionList);
        m_versionList->clear();
        for (const NewInstanceVersions::Item &item : offer.versions) {
            auto *row = new QListWidgetItem(item.id, m_versionList);
            if (item.snapshot)
                row->setForeground(mutedTextColor);
        }
        if (offer.current >= 0)
            m_versionList->setCurrentRow(offer.current);
    }
    {
        const QSignalBlocker blockBox(m_loaderBox);
        m_loaderBox->clear();
        m_loaderBox->addItems(offer.loaders);
    }
    m_versionStatus->setText(offer.status);
}

QString NewInstancePage::chosenVersion() const
{
    const QListWidgetItem *item = m_versionList->currentItem();
    return item ? item->text() : QString();
}

void NewInstancePage::continueToName()
{
    if (!m_versionList->currentItem()) {
        m_actions.toast(windowText("Pick a Minecraft version."));
        return;
    }
    showStep(NameStep);
}

void NewInstancePage::enterNameStep()
{
    if (const std::optional<QString> name = defaultName(m_source, chosenVersion()))
        m_nameEdit->setText(*name);
    redrawIcons();
    m_summary->setText(summary({.source = m_source,
                                .mainVersion = m_actions.mainGameVersion(),
                                .importVersion = Instances::displayVersion(m_import),
                                .version = chosenVersion(),
                                .loader = m_loaderBox->currentText(),
                                .dataDir = Paths::dataDir()}));
    m_createButton->setText(finishButtonText(m_source));
    // The name is what this step asks for, also after a mouse click on Continue.
    m_nameEdit->setFocus();
    followCopying();
}

void NewInstancePage::chooseIcon(const QString &key)
{
    m_iconKey = key;
    redrawIcons();
}

void NewInstancePage::redrawIcons()
{
    const QString name = m_nameEdit->text();
    const QStringList &keys = instanceIconKeys();
    for (qsizetype i = 0; i < m_iconButtons.size(); ++i) {
        QPushButton *button = m_iconButtons.at(i);
        button->setChecked(keys.at(i) == m_iconKey);
        button->setIcon(renderInstanceIcon(keys.at(i), name, gridIconSide, QString(), iconRatio));
    }
    m_iconPreview->setPixmap(
        renderInstanceIcon(m_iconKey, name, previewSide, QString(), iconRatio));
}

void NewInstancePage::finish()
{
    const QString name = m_nameEdit->text().trimmed();
    if (name.isEmpty()) {
        m_actions.toast(windowText("Give the instance a name."));
        return;
    }
    if (m_source == importSource)
        copyChosen(name);
    else
        create(name);
}

void NewInstancePage::create(const QString &name)
{
    const Instances::NewInstance wanted =
        request(m_source, name, m_actions.mainGameVersion(), chosenVersion(),
                m_loaderBox->currentText(), m_iconKey);
    Instances::Info created;
    QString error;
    if (!Instances::create(wanted, &created, &error)) {
        m_actions.toast(error);
        return;
    }
    m_actions.refreshInstanceViews(created.id);
    showStep(SourceStep);
    m_actions.showPage(PageKey::instance);
    m_actions.toast(windowText("Created %1").arg(created.name));
}

void NewInstancePage::copyChosen(const QString &name)
{
    if (m_actions.gamesBusy()) {
        m_actions.toast(windowText("Close Minecraft first."));
        return;
    }
    if (m_actions.copyRunning()) {
        m_actions.toast(copyWaitReason());
        return;
    }
    const QString oldName = m_import.name;
    const auto tellFailure = [toast = m_actions.toast, oldName](const QString &error) {
        toast(windowText("Couldn't copy %1: %2").arg(oldName, error));
    };
    // The copy works on the selected instance. One chosen that is gone since (copied or removed
    // meanwhile) cannot be selected, and the selection would fall back to another instance.
    Instances::Info chosen;
    if (!Instances::find(m_import.id, &chosen) || !chosen.pending) {
        tellFailure(windowText("The old instance folder is gone."));
        showStep(SourceStep);
        return;
    }
    m_actions.select(m_import.id);
    // The name and icon of this moment, whatever the page shows by the time the copy is done.
    const QString iconKey = m_iconKey;
    m_actions.copyPendingThen(
        [page = QPointer<NewInstancePage>(this), name, iconKey] {
            if (!page)
                return;
            const NewInstancePageActions &actions = page->m_actions;
            actions.hideProgress();
            const QString id = actions.currentInstanceId();
            QString error;
            const bool renamed = Instances::setNameAndIcon(id, name, iconKey, &error);
            actions.refreshInstanceViews(id);
            // Back to the start: the copied instance is no longer there to be copied again.
            page->showStep(SourceStep);
            actions.showPage(PageKey::instance);
            actions.toast(
                renamed ? windowText("Copied %1 into Halvoran").arg(name)
                        : windowText("Copied into Halvoran, but the new name wasn't saved: %1")
                              .arg(error));
        },
        tellFailure);
}
