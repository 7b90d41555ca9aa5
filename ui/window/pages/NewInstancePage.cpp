/*
 * Leads through making an instance in three stacked steps: choosing a source, choosing a version,
 * and giving a name and icon. The source picked is kept in m_source and decides whether the
 * version step is visited, what the summary says and whether finishing creates a new instance or
 * copies an old folder. Moves between steps go through showStep, which switches the stack, marks
 * the strip and runs the entry work of the step, so m_source must be set before it is called. The
 * rest of the window is reached through the callbacks in m_actions. Both ways of finishing return
 * to the source step and open the instance page on success.
 */
#include "ui/window/pages/NewInstancePage.h"

#include "core/InstanceCreation.h"
#include "core/InstanceEdits.h"
#include "core/Instances.h"
#include "core/Paths.h"
#include "ui/logic/NewInstanceChoice.h"
#include "ui/logic/WindowText.h"
#include "ui/widgets/CardFrame.h"
#include "ui/widgets/InstanceIcons.h"
#include "ui/widgets/NoLoneWordLabel.h"
#include "ui/widgets/WidgetFactories.h"
#include "ui/window/PageKeys.h"
#include "ui/window/pages/NewInstanceSources.h"
#include "ui/window/pages/NewInstanceStepFrame.h"
#include "ui/window/pages/NewInstanceStepStrip.h"
#include "ui/window/pages/NewInstanceVersionStep.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace NewInstanceChoice;

namespace {

constexpr double iconRatio = 2.0;
constexpr int previewSide = 112;
constexpr int gridIconSide = 34;
constexpr int iconColumns = 7;

} // namespace

NewInstancePage::NewInstancePage(NewInstancePageActions actions, bool offlineLists, QWidget *parent)
    : QWidget(parent)
    , m_actions(std::move(actions))
{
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
    // The stack index doubles as the step number, so the pages must be added in the order
    // SourceStep, VersionStep, NameStep.
    m_steps->addWidget(sourceScroll);
    m_versionStep = new NewInstanceVersionStep(m_actions.get, offlineLists, m_steps);
    m_versionStep->onBack = [this] { showStep(SourceStep); };
    m_versionStep->onContinue = [this] { continueToName(); };
    m_steps->addWidget(m_versionStep);
    m_steps->addWidget(buildNameStep());
    layout->addWidget(m_steps, 1);

    // Comes last because it needs the strip, the stack and the source column. It fills the source
    // list at once, so the mainGameVersion and copyRunning callbacks have to work while the page
    // is being constructed.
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
    // A narrow window wraps it beside the step strip rather than cutting it.
    auto *subtitle = new NoLoneWordLabel(
        windowText(
            "Start from the library. Every instance gets its own worlds, mods and settings."),
        header);
    subtitle->setObjectName(u"halvoranPageSub"_s);
    titles->addWidget(title);
    titles->addWidget(subtitle);
    row->addLayout(titles, 1);

    m_stepStrip = new NewInstanceStepStrip(header);
    row->addWidget(m_stepStrip, 0, Qt::AlignBottom);
    return header;
}

QWidget *NewInstancePage::buildNameStep()
{
    auto *page = new QWidget(m_steps);
    const auto [layout, card] = layOutNewInstanceStep(page);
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
    // Qt applies the limit to text set by code too, so a longer name taken from an old instance
    // arrives cut to 48 characters.
    m_nameEdit->setMaxLength(48);
    // The icons are rendered with the name, so typing redraws them. Setting the text from code
    // does so too, which is why the pick methods set m_iconKey before the name.
    connect(m_nameEdit, &QLineEdit::textChanged, this, [this] { redrawIcons(); });
    column->addWidget(m_nameEdit);
    column->addSpacing(4);
    column->addWidget(makeSectionLabel(windowText("Icon"), card, "halvoranSection"));
    auto *grid = new QGridLayout;
    grid->setSpacing(8);
    const QStringList &keys = instanceIconKeys();
    // Buttons are appended in the order of the keys, and redrawIcons pairs the two lists by index.
    // With seven columns, the ninth key (index 8) lands in row 1, column 1, counted from 0.
    for (qsizetype i = 0; i < keys.size(); ++i) {
        const QString key = keys.at(i);
        auto *button = new QPushButton(card);
        button->setCheckable(true);
        button->setFixedSize(46, 46);
        button->setIconSize(QSize(gridIconSide, gridIconSide));
        button->setCursor(Qt::PointingHandCursor);
        button->setToolTip(key);
        button->setObjectName(u"halvoranIconChoice"_s);
        connect(button, &QPushButton::clicked, this, [this, key] { chooseIcon(key); });
        grid->addWidget(button, int(i / iconColumns), int(i % iconColumns));
        m_iconButtons.append(button);
    }
    // The empty column after the last icon takes the spare width, which keeps the buttons together
    // on the left.
    grid->setColumnStretch(iconColumns, 1);
    column->addLayout(grid);
    column->addSpacing(4);
    m_summary = makePlainLabel(QString(), {}, card);
    m_summary->setObjectName(u"halvoranChoiceSummary"_s);
    m_summary->setWordWrap(true);
    column->addWidget(m_summary);
    column->addStretch();
    cardLayout->addLayout(column, 1);

    auto *row = new QHBoxLayout;
    m_createNote = makePlainLabel(copyWaitReason(), {}, page);
    m_createNote->setObjectName(u"halvoranPageSub"_s);
    m_createNote->setWordWrap(true);
    m_createNote->hide();
    row->addWidget(m_createNote, 1);
    row->addStretch();
    QPushButton *back =
        makeButton(windowText("Back"), "halvoranSecondary", page, u"arrow-left"_s, 40);
    // The source is read at the click, not when the button is built: a pack or an old instance
    // comes here straight from the source step, the others by way of the version step.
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
        // A pending instance is an old folder still to be copied, so it goes on to the name step.
        // Any other is ready for use and is simply selected and opened.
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

// Does nothing on the other steps, since showStep rebuilds the sources whenever the source step is
// entered again.
void NewInstancePage::refreshShown()
{
    if (step() == SourceStep)
        rebuildSources();
}

// Brings the page in line with whether a copy is running. Button, tooltip and note are set in both
// directions, so a call after the copy has ended lifts the wait. Only an import waits; a fresh
// instance can be created while a copy runs.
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

QListWidget *NewInstancePage::versionList() const
{
    return m_versionStep->versionList();
}

int NewInstancePage::step() const
{
    return m_steps->currentIndex();
}

// The stack switches before the entry work, so step() already gives the new step there; otherwise
// followCopying, called by enterNameStep, could rebuild the source list for nothing. The entry
// work runs on every visit, also when coming back.
void NewInstancePage::showStep(int step)
{
    m_steps->setCurrentIndex(step);
    m_stepStrip->mark(step, m_source);
    switch (step) {
    case SourceStep:
        rebuildSources();
        break;
    case VersionStep:
        m_versionStep->enter(m_source);
        break;
    case NameStep:
        enterNameStep();
        break;
    default:
        break;
    }
}

// A pack has no version to choose, so it gets its name here and skips to the name step. Other
// sources go to the version step, and their name is looked up once the version is known.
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

// Keeps its own copy of the record, as the source list it came from may be rebuilt while the name
// step is open. copyChosen later looks the instance up again by its id.
void NewInstancePage::pickOld(const Instances::Info &instance)
{
    m_source = importSource;
    m_import = instance;
    m_iconKey = resolveIconKey(instance);
    m_nameEdit->setText(instance.name);
    showStep(NameStep);
}

void NewInstancePage::continueToName()
{
    if (m_versionStep->chosenVersion().isEmpty()) {
        m_actions.toast(windowText("Pick a Minecraft version."));
        return;
    }
    showStep(NameStep);
}

void NewInstancePage::enterNameStep()
{
    // A default name replaces the field's text on every entry, also after going back and
    // continuing. Where there is none, the name already in the field stays.
    if (const std::optional<QString> name = defaultName(m_source, m_versionStep->chosenVersion()))
        m_nameEdit->setText(*name);
    // The text signal alone is not enough: setting the same text emits nothing, yet the icon may
    // differ, as with two old instances of the same name picked one after the other.
    redrawIcons();
    m_summary->setText(summary({.source = m_source,
                                .mainVersion = m_actions.mainGameVersion(),
                                .importVersion = Instances::displayVersion(m_import),
                                .version = m_versionStep->chosenVersion(),
                                .loader = m_versionStep->chosenLoader(),
                                .dataDir = Paths::dataDir()}));
    m_createButton->setText(finishButtonText(m_source));
    // The name is what this step asks for, also after a mouse click on Continue.
    m_nameEdit->setFocus();
    // The button may still be in the state of an earlier source, for instance disabled for an
    // import when a fresh instance is now being named.
    followCopying();
}

// A click toggles a checkable button by itself, so clicking the chosen icon again would uncheck
// it. The redraw sets the check marks from m_iconKey and puts that right.
void NewInstancePage::chooseIcon(const QString &key)
{
    m_iconKey = key;
    redrawIcons();
}

// The buttons are in no exclusive group; this loop is what keeps at most one checked. A key
// outside the list checks none, while the preview is still rendered from it.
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
    // Before a copy starts too: a name refused after the copy would leave it under the old one.
    QString error;
    if (!Instances::checkName(name, &error)) {
        m_actions.toast(error);
        return;
    }
    if (m_source == importSource)
        copyChosen(name);
    else
        create(name);
}

// A failure leaves the name step as it is, so the name, icon and version can be corrected and
// tried again. On success the source step is restored before the page changes, so the next visit
// starts from the beginning.
void NewInstancePage::create(const QString &name)
{
    const Instances::NewInstance wanted =
        request(m_source, name, m_actions.mainGameVersion(), m_versionStep->chosenVersion(),
                m_versionStep->chosenLoader(), m_iconKey);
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

// Every check comes before the selection changes, so a refused copy leaves the selected instance
// as it was.
void NewInstancePage::copyChosen(const QString &name)
{
    if (m_actions.gamesBusy()) {
        m_actions.toast(windowText("Close Minecraft first."));
        return;
    }
    // The button is only as current as the last followCopying call, so the state is asked for
    // again here.
    if (m_actions.copyRunning()) {
        m_actions.toast(copyWaitReason());
        return;
    }
    const QString oldName = m_import.name;
    // Holds the toast callback and the old name by value and not the page, so a failure can be
    // reported after the page is gone or another instance has been picked.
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
    // The page may be destroyed before the copy finishes. The guarded pointer is then null and the
    // whole follow-up is skipped, including the new name and icon.
    m_actions.copyPendingThen(
        [page = QPointer<NewInstancePage>(this), name, iconKey] {
            if (!page)
                return;
            const NewInstancePageActions &actions = page->m_actions;
            actions.hideProgress();
            const QString id = actions.currentInstanceId();
            QString error;
            // A failed rename does not undo the copy: the views are refreshed and the instance
            // page opens either way, and only the message differs.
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
