/*
 * Builds an instance's card once, in the constructor, and turns mouse releases, keys and tool-tip
 * requests into its actions. The icon and labels let the mouse through, so the tile receives these
 * events for them, and a release inside it or an activation key ends in onClick. The texts are set
 * only here, so a changed instance needs a new tile.
 */
#include "ui/widgets/InstanceTile.h"

#include "core/InstanceRecord.h"
#include "core/Instances.h"
#include "ui/logic/InstancePresentation.h"
#include "ui/widgets/ElidingLabel.h"
#include "ui/widgets/FocusKeys.h"
#include "ui/widgets/InstanceIconView.h"
#include "ui/widgets/InstanceIcons.h"
#include "ui/widgets/WidgetFactories.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QObject>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

InstanceTile::InstanceTile(const Instances::Info &info, bool selected, QWidget *parent)
    : CardFrame(parent)
{
    hoverable = true;
    setupAnimation(hover, this, 160, QEasingCurve::OutCubic);
    // The parameter hides the member of the same name, hence this->.
    this->selected = selected;
    setCursor(Qt::PointingHandCursor);
    // Tab reaches the tile, but a click does not give it focus.
    setFocusPolicy(Qt::TabFocus);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(14, 12, 14, 12);
    row->setSpacing(12);
    const QString name = shownInstanceName(info);
    setAccessibleName(name);
    row->addWidget(new InstanceIconView(resolveIconKey(info), name, info.folder, 48, this));

    auto *text = new QVBoxLayout;
    text->setSpacing(1);
    text->addWidget(makeElidingLabel(name, TextLook::ItemTitle, this));
    text->addWidget(makeElidingLabel(Instances::displayVersion(info), TextLook::Detail, this));
    text->addWidget(makePlainLabel(playedLine(info), TextLook::Faint, this));
    row->addLayout(text, 1);

    // Presses and releases land on the tile, wherever the pointer is.
    for (QWidget *child : findChildren<QWidget *>())
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
}

InstanceTile::~InstanceTile() = default;

QString InstanceTile::playedLine(const Instances::Info &info)
{
    // Milliseconds since the epoch; zero or less counts as never launched. The date is the local
    // one: a launch at 23:30 UTC shows the next day at UTC+2.
    if (info.lastLaunchTime > 0) {
        const QDate played = QDateTime::fromMSecsSinceEpoch(info.lastLaunchTime).toLocalTime().date();
        return QObject::tr("Played %1").arg(QLocale().toString(played, QLocale::ShortFormat));
    }
    return info.pending ? QObject::tr("In your old launcher") : QObject::tr("Never played");
}

void InstanceTile::mouseReleaseEvent(QMouseEvent *event)
{
    // Qt sends the release to the widget that was pressed even when the pointer has left it, so
    // dragging off the tile cancels the click. The call stays last because onClick may delete the
    // tile.
    if (rect().contains(event->position().toPoint()) && onClick)
        onClick();
}

void InstanceTile::keyPressEvent(QKeyEvent *event)
{
    if (!clickOnActivationKey(event, onClick))
        CardFrame::keyPressEvent(event);
}

bool InstanceTile::event(QEvent *event)
{
    // The labels let the mouse through to the tile, so their own tool tips never come.
    if (event->type() == QEvent::ToolTip) {
        showToolTipOver(*this, static_cast<QHelpEvent *>(event)->globalPos(),
                               elidedTextsIn(*this));
        // Handled here, so the base class does not act on the request too.
        return true;
    }
    return CardFrame::event(event);
}
