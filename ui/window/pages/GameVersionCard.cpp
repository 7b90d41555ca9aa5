/*
 * Lets the user pick an instance and change the versions it plays, with Apply writing the choice
 * through PlatformChange. Both refilling the box and picking from it lead to showInstance, which
 * records m_instanceId, gives the picker its versions and then refreshes Apply and the status
 * line. The refusal check and the write both take their facts from subject(), so the button and
 * the write judge the same instance by the same rule. The picker's lists and the main instance's
 * loader version can arrive later, so their handlers look at what the card shows by then.
 */
#include "ui/window/pages/GameVersionCard.h"

#include "core/Instances.h"
#include "ui/logic/InstancePresentation.h"
#include "ui/logic/WindowText.h"
#include "ui/widgets/WidgetFactories.h"
#include "ui/window/pages/VersionPicker.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

constexpr int boxWidth = 260;

// Plain text, so a message with angle brackets in it is shown literally instead of being read as
// markup.
QLabel *makeNote(const QString &objectName, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(objectName);
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    return label;
}

// Also handed to the picker as its row maker, which gives the controls it passes in the same
// minimum width as the instance box.
QWidget *makeBoxRow(const QString &title, const QString &hint, QWidget *control, QWidget *parent)
{
    control->setMinimumWidth(boxWidth);
    return SettingsCard::makeRow(title, hint, control, parent);
}

} // namespace

GameVersionCard::GameVersionCard(GameVersionCardServices services, QWidget *parent)
    : SettingsCard(u"box"_s, windowText("Game version"),
                   windowText("Pick an instance, then set its Minecraft version and Fabric "
                              "loader. Missing files download the next time you press Play."),
                   parent)
    , m_services(std::move(services))
{
    setObjectName(u"settingsGameVersionCard"_s);
    m_instanceBox = new QComboBox(this);
    body()->addWidget(makeBoxRow(windowText("Instance"),
                                 windowText("Defaults to Halvoran Client. Custom instances can "
                                            "change Minecraft too."),
                                 m_instanceBox, this));
    m_lockNote = makeNote(u"settingsVersionLockNote"_s, this);
    m_lockNote->hide();
    body()->addWidget(m_lockNote);
    // Takes get from m_services, since the services parameter has already been moved from.
    m_picker = new VersionPicker(m_services.get,
                                 {windowText("Minecraft version"), windowText("Fabric loader"),
                                  &makeBoxRow, body()->spacing()},
                                 this);
    body()->addWidget(m_picker);
    auto *foot = new QHBoxLayout;
    foot->setSpacing(12);
    m_status = makeNote(u"settingsVersionStatus"_s, this);
    foot->addWidget(m_status, 1);
    m_apply = makeButton(windowText("Apply"), "halvoranPrimary", this, u"check"_s, 34);
    foot->addWidget(m_apply, 0, Qt::AlignRight | Qt::AlignVCenter);
    body()->addLayout(foot);
    m_picker->setStatusLine(m_status);

    // activated comes only from a choice by the user, so setting the index in code does not lead
    // back here.
    connect(m_instanceBox, &QComboBox::activated, this, [this](int index) {
        if (index >= 0)
            showInstance(m_instanceBox->itemData(index).toString());
    });
    connect(m_picker, &VersionPicker::listsChanged, this, [this] { showEditability(); });
    connect(m_apply, &QPushButton::clicked, this, [this] { apply(); });
}

// The choice falls on the instance already shown if it is still listed, else on the main one, else
// on the first in the box. With m_instanceId "b" and a list of main, "a" and "b", "b" stays
// chosen; once "b" is gone, main is.
void GameVersionCard::syncInstances()
{
    QString selection;
    {
        const QSignalBlocker blocker(m_instanceBox);
        m_instanceBox->clear();
        bool wantedListed = false;
        for (const Instances::Info &instance : Instances::list()) {
            if (instance.pending)
                continue;
            m_instanceBox->addItem(shownInstanceName(instance), instance.id);
            if (!m_instanceId.isEmpty() && instance.id == m_instanceId)
                wantedListed = true;
            else if (instance.isMain && selection.isEmpty())
                selection = instance.id;
        }
        if (wantedListed)
            selection = m_instanceId;
        if (selection.isEmpty() && m_instanceBox->count() > 0)
            selection = m_instanceBox->itemData(0).toString();
        // findData gives -1 for an id that is not in the box; the max turns that into the first
        // entry.
        m_instanceBox->setCurrentIndex(std::max(0, m_instanceBox->findData(selection)));
    }
    if (selection.isEmpty()) {
        m_status->setText(windowText("Create an instance first."));
        return;
    }
    showInstance(selection);
}

void GameVersionCard::showInstance(const QString &id)
{
    Instances::Info instance;
    // An unknown or pending id leaves the card as it was, m_instanceId included.
    if (!Instances::find(id, &instance) || instance.pending)
        return;
    // The main instance's loader version comes from its mod set, read below; shown again, it
    // keeps the one it had until the read is in.
    const VersionPicker::Versions before = m_picker->versions();
    const bool mainAgain = before.isMain && instance.isMain;
    m_instanceId = id;
    VersionPicker::Versions versions;
    versions.isMain = instance.isMain;
    versions.changeable = PlatformChange::isChangeable(instance);
    versions.gameVersion = m_services.gameVersion(instance);
    // The condition groups as (main or no loader) ? fabric : its own loader, so a record with an
    // empty loader counts as fabric.
    versions.loader = instance.isMain || instance.loader.isEmpty() ? u"fabric"_s : instance.loader;
    if (mainAgain)
        versions.loaderVersion = before.loaderVersion;
    else if (!instance.isMain)
        versions.loaderVersion = instance.loaderVersion;
    {
        const QSignalBlocker blocker(m_instanceBox);
        const int listed = m_instanceBox->findData(id);
        if (listed >= 0)
            m_instanceBox->setCurrentIndex(listed);
    }
    m_lockNote->setVisible(instance.isMain);
    m_lockNote->setText(instance.isMain ? windowText("Minecraft %1 is locked by Halvoran. You can "
                                                     "still pick the Fabric loader (0.20+).")
                                              .arg(versions.gameVersion)
                                        : QString());
    // The picker must hold the new versions before the next calls: showEditability reads them back
    // through subject(), and the answer to the main loader read checks their isMain.
    m_picker->showVersions(versions);
    showEditability();
    if (instance.isMain)
        readMainLoaderVersion();
    m_picker->loadLists();
}

// An answer is dropped when a newer read has started or a custom instance is shown by then. Going
// from main to custom to main starts reads 1 and 2, and a late answer to 1 no longer matches
// m_mainRead. Going to a custom instance starts no read, so there the isMain check is what stops
// the answer.
void GameVersionCard::readMainLoaderVersion()
{
    const quint64 read = ++m_mainRead;
    m_services.readMainLoaderVersion(this, [this, read](const QString &loaderVersion) {
        if (read == m_mainRead && m_picker->versions().isMain)
            m_picker->setLoaderVersion(loaderVersion);
    });
}

// Built anew on each call, so the running state is the one at that moment. With no instance shown,
// isRunning is not asked.
PlatformChange::Subject GameVersionCard::subject() const
{
    const VersionPicker::Versions &versions = m_picker->versions();
    return {m_instanceId, m_instanceBox->currentText(), versions.isMain, versions.changeable,
            !m_instanceId.isEmpty() && m_services.isRunning(m_instanceId)};
}

// Apply needs loaded lists, an instance and no refusal. This also runs when the picker's lists
// change, which is how the button comes on after a load.
void GameVersionCard::showEditability()
{
    const PlatformChange::Subject shown = subject();
    const QString refusal = PlatformChange::refusal(shown, PlatformChange::Wording::SettingsCard);
    m_apply->setEnabled(m_picker->listsLoaded() && !shown.id.isEmpty() && refusal.isEmpty());
    // A refusal wins over other text. Without one the line is cleared only once the lists are
    // loaded, so a message about the loading is not wiped early.
    if (!refusal.isEmpty())
        m_status->setText(refusal);
    else if (m_picker->listsLoaded())
        m_status->clear();
}

void GameVersionCard::apply()
{
    if (m_instanceId.isEmpty())
        return;
    // Asks for a fresh subject, so a game started since the button was last refreshed still
    // counts.
    const PlatformChange::Outcome outcome =
        PlatformChange::apply(subject(), m_picker->choice(), PlatformChange::Wording::SettingsCard);
    if (!outcome.toast.isEmpty())
        m_services.toast(outcome.toast);
    if (outcome.written) {
        m_picker->markApplied(outcome.applied);
        // The views show the change, this card too; the message stays on top.
        m_services.applied(m_instanceId);
    }
    // Set last because applied can bring this card back through showEditability, which may clear
    // the line.
    if (!outcome.status.isEmpty())
        m_status->setText(outcome.status);
}
