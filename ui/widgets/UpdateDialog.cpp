/*
 * Builds the update card from top to bottom (badge and texts, progress area, button row) and
 * passes clicks and keys on to the owner's callbacks. The progress area's hidden flag doubles as
 * the record of a running update: the key handler reads it, and showError() clears the running
 * state by hiding the area. The code here hides the dialog but does not show it, which is left to
 * the owner.
 */
#include "ui/widgets/UpdateDialog.h"

#include "ui/theme/Palette.h"
#include "ui/widgets/SlideBar.h"
#include "ui/widgets/WidgetFactories.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

UpdateDialog::UpdateDialog(QWidget *parent)
    : Overlay(parent)
{
    setObjectName(u"halvoranUpdateOverlay"_s);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(24, 24, 24, 24);
    card = new QFrame(this);
    card->setObjectName(u"halvoranUpdateCard"_s);
    card->setFixedWidth(420);
    outer->addWidget(card, 0, Qt::AlignCenter);

    auto *cardLayout = new QVBoxLayout(card);
    cardLayout->setContentsMargins(26, 24, 26, 22);
    cardLayout->setSpacing(0);

    auto *header = new QHBoxLayout;
    header->setSpacing(14);
    header->addWidget(makeIconBadge(u"download"_s, accentLightColor, withAlpha(accentColor, 46), card, 44, 22), 0,
                      Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(3);
    titleLabel = makePlainLabel(QObject::tr("Update ready"), card);
    titleLabel->setObjectName(u"halvoranUpdateTitle"_s);
    detailLabel = makePlainLabel(
        QObject::tr("A new version of Halvoran is ready. Your accounts, worlds and settings stay "
                    "exactly as they are."),
        card);
    detailLabel->setObjectName(u"halvoranUpdateDetail"_s);
    detailLabel->setWordWrap(true);
    texts->addWidget(titleLabel);
    texts->addWidget(detailLabel);
    header->addLayout(texts, 1);
    cardLayout->addLayout(header);
    cardLayout->addSpacing(20);

    progressArea = new QWidget(card);
    auto *progressLayout = new QVBoxLayout(progressArea);
    progressLayout->setContentsMargins(0, 0, 0, 0);
    progressLayout->setSpacing(8);
    progressLabel = makePlainLabel(QString(), progressArea);
    progressLabel->setObjectName(u"halvoranUpdateProgress"_s);
    progressLayout->addWidget(progressLabel);
    progressLayout->addWidget(new SlideBar(progressArea));
    // Hidden explicitly, so that isHidden() says "no update running" from the start; the layout
    // gives a hidden widget no room.
    progressArea->hide();
    cardLayout->addWidget(progressArea);

    buttonRow = new QWidget(card);
    auto *buttons = new QHBoxLayout(buttonRow);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(10);
    buttons->addStretch(1);
    laterButton = makeButton(QObject::tr("Later"), "halvoranSecondary", buttonRow, QString(), 36);
    laterButton->setMinimumWidth(92);
    updateButton = makeButton(QObject::tr("Update"), "halvoranPrimary", buttonRow, QString(), 36);
    updateButton->setMinimumWidth(110);
    updateButton->setDefault(true);
    buttons->addWidget(laterButton);
    buttons->addWidget(updateButton);
    cardLayout->addWidget(buttonRow);

    connect(laterButton, &QPushButton::clicked, this, [this] { later(); });
    // The callback is looked up at the time of the click, so the owner may set or replace it after
    // construction; an empty one makes the click do nothing.
    connect(updateButton, &QPushButton::clicked, this, [this] {
        if (onUpdate)
            onUpdate();
    });

    // Without this the dialog, being a child widget, would appear together with its parent when
    // that is first shown.
    hide();
}

UpdateDialog::~UpdateDialog() = default;

void UpdateDialog::showError(const QString &detail)
{
    // Besides making way for the buttons, this lets Return, Enter and Escape work again. The title
    // and button text set below stay until they are written again, so a fresh offer has to restore
    // them.
    progressArea->hide();
    buttonRow->show();
    detailLabel->setText(detail);
    titleLabel->setText(QObject::tr("Couldn't update"));
    updateButton->setText(QObject::tr("Try again"));
}

void UpdateDialog::later()
{
    // A copy is called, so a callback that assigns a new onLater does not destroy the function it
    // is running in. The dialog is hidden before the call, so the callback finds it already gone
    // from view.
    const std::function<void()> call = onLater;
    hide();
    if (call)
        call();
}

void UpdateDialog::keyPressEvent(QKeyEvent *event)
{
    // Accepted whatever the key, so that keys reaching the dialog do not travel on to the widgets
    // under the overlay, even while an update runs.
    event->accept();
    // isHidden() reads the area's own flag; isVisible() would also be false whenever the dialog or
    // a parent is hidden.
    const bool running = !progressArea->isHidden();
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!running && onUpdate)
            onUpdate();
        break;
    case Qt::Key_Escape:
        if (!running)
            later();
        break;
    default:
        break;
    }
}
