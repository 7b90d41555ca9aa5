/*
 * Lays out a search result once, from the texts given to the constructor, as three columns:
 * thumbnail, stretching middle, and figures over buttons. Afterwards the owner changes only the
 * thumbnail, the page button and the install action. The action is stored first and the install
 * button's whole look derived from it, while clicks go out through the two callbacks. An event
 * filter on the title and byline keeps their baselines level when a font changes.
 */
#include "ui/widgets/ResultCard.h"

#include "ui/theme/IconCache.h"
#include "ui/theme/Palette.h"
#include "ui/widgets/Badges.h"
#include "ui/widgets/ElidingLabel.h"
#include "ui/widgets/Faces.h"
#include "ui/widgets/FocusInPlace.h"
#include "ui/widgets/WidgetFactories.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

constexpr int thumbnailSize = 84;
constexpr double pictureRatio = 2.0;
constexpr int buttonHeight = 34;
// A crowded card cuts the title down to this, and a long author's name to the other.
constexpr int titleMinimumWidth = 80;
constexpr int bylineMinimumWidth = 200;

// Looks strings up in the "QObject" translation context, so their translations must be filed there
// and not under ResultCard. A string without a translation comes back unchanged.
QString text(const char *source)
{
    return QCoreApplication::translate("QObject", source);
}

} // namespace


ResultCard::ResultCard(const Texts &texts, QWidget *parent) : CardFrame(parent)
{
    hoverable = true;
    setupAnimation(hover, this, 160, QEasingCurve::OutCubic);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(14, 14, 16, 14);
    layout->setSpacing(14);

    m_thumbnail = new QLabel(this);
    m_thumbnail->setFixedSize(thumbnailSize, thumbnailSize);
    m_thumbnail->setPixmap(makeIconTile(u"package"_s, thumbnailSize, pictureRatio));
    layout->addWidget(m_thumbnail, 0, Qt::AlignTop);

    auto *middle = new QVBoxLayout;
    middle->setSpacing(4);
    middle->addLayout(makeTitleRow(texts));
    QLabel *description = new QLabel(texts.description, this);
    description->setTextFormat(Qt::PlainText);
    description->setObjectName(u"resultDescription"_s);
    description->setWordWrap(true);
    // Keeps a long description from making the card taller; the text beyond this height is cut
    // off.
    description->setMaximumHeight(36);
    middle->addWidget(description);
    auto *chips = new QHBoxLayout;
    chips->setSpacing(6);
    // Each chip gets a badge, so the owner limits their number.
    for (const QString &chip : texts.chips)
        chips->addWidget(makeBadge(chip, mutedTextColor, this, 10, QPixmap()));
    chips->addStretch(1);
    middle->addLayout(chips);
    layout->addLayout(middle, 1);

    auto *right = new QVBoxLayout;
    right->setSpacing(4);
    addMetaRow(right, u"download"_s, texts.downloads);
    addMetaRow(right, u"heart"_s, texts.follows);
    addMetaRow(right, u"clock"_s, texts.age);
    right->addStretch(1);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(6);
    buttons->addStretch(1);
    m_pageButton = makeSecondaryIconButton(u"arrow-up-right"_s, text("Open on Modrinth"), this,
                                           buttonHeight, mutedTextColor);
    // The callback is read at the click, so the owner can set or replace it after construction;
    // while it is unset a click does nothing.
    QObject::connect(m_pageButton, &QPushButton::clicked, this, [this] {
        if (onOpenPage)
            onOpenPage();
    });
    buttons->addWidget(m_pageButton);
    m_installButton = makeButton(text("Install"), "halvoranPrimary", this, QString(), buttonHeight);
    QObject::connect(m_installButton, &QPushButton::clicked, this, [this] {
        if (onInstall)
            onInstall();
    });
    buttons->addWidget(m_installButton);
    right->addLayout(buttons);
    layout->addLayout(right);
    // Must come after the install button is made, which it uses without a null check. It replaces
    // the label given above with the one for the initial action.
    applyInstallLook();
}

ResultCard::~ResultCard() = default;

void ResultCard::setThumbnail(const QImage &image)
{
    // A null image leaves whatever the label shows now, placeholder or earlier picture.
    if (!image.isNull())
        m_thumbnail->setPixmap(makeRoundedThumbnail(image, thumbnailSize, 18, pictureRatio));
}

void ResultCard::setAction(Action action)
{
    m_action = action;
    applyInstallLook();
}

void ResultCard::setPageAvailable(bool available)
{
    m_pageButton->setEnabled(available);
}

QLayout *ResultCard::makeTitleRow(const Texts &texts)
{
    auto *row = new QHBoxLayout;
    row->setSpacing(0);
    // Plain text both: Modrinth's texts are the project owners' own, never drawn as markup.
    m_title = makeElidingLabel(texts.title, TextLook::Heading, this);
    m_title->minimumTextWidth = titleMinimumWidth;
    row->addWidget(m_title);
    // A project without an author gets no "by".
    if (!texts.author.isEmpty()) {
        // The author is put in after translation, so the catalogue holds just "by %1".
        m_byline = makeElidingLabel(text("by %1").arg(texts.author), TextLook::Hint, this);
        m_byline->minimumTextWidth = bylineMinimumWidth;
        alignByline();
        // Either label can change its font separately, so both are watched. Setting margins sends
        // no font change, so aligning cannot trigger itself.
        m_title->installEventFilter(this);
        m_byline->installEventFilter(this);
        row->addWidget(m_byline);
    }
    row->addStretch(1);
    return row;
}

bool ResultCard::eventFilter(QObject *watched, QEvent *event)
{
    // Qt sends this event once the new font is in place, so the metrics read here are already the
    // new ones. The event is still passed on.
    if (event->type() == QEvent::FontChange)
        alignByline();
    return CardFrame::eventFilter(watched, event);
}

void ResultCard::alignByline()
{
    if (!m_byline)
        return;
    // Both labels are as tall as the row and centre their text; a top margin moves the byline.
    const QFontMetrics titleMetrics = m_title->fontMetrics();
    const QFontMetrics bylineMetrics = m_byline->fontMetrics();
    // Centred text has its baseline at (row - height) / 2 + ascent, and a top margin moves it by
    // only half the margin, hence the doubled difference. With ascents 18 and 12 and heights 24
    // and 16 this gives 12 - 8 = 4, which lowers the byline by the missing 2 px.
    const int baselineDrop = 2 * (titleMetrics.ascent() - bylineMetrics.ascent())
                             - (titleMetrics.height() - bylineMetrics.height());
    // The left margin is the gap after the title, as the row itself has no spacing. A negative
    // drop becomes 0: the byline is never raised.
    m_byline->setContentsMargins(bylineMetrics.horizontalAdvance(QString(2, QChar::Nbsp)),
                                 std::max(0, baselineDrop), 0, 0);
}

// The text parameter hides the translation helper of the same name in here, so callers pass
// finished text.
void ResultCard::addMetaRow(QLayout *column, const QString &iconName, const QString &text)
{
    // An icon says what its text counts or dates; without the text it says nothing.
    if (text.isEmpty())
        return;
    auto *row = new QHBoxLayout;
    row->setSpacing(6);
    row->addStretch(1);
    auto *icon = new QLabel(this);
    icon->setObjectName(u"resultMetaIcon"_s);
    icon->setPixmap(iconPixmap(iconName, mutedTextColor, 14, pictureRatio));
    row->addWidget(icon);
    auto *label = new QLabel(text, this);
    label->setTextFormat(Qt::PlainText);
    label->setObjectName(u"resultMeta"_s);
    row->addWidget(label);
    // QLayout has no addLayout(), so the column passed in must really be a QVBoxLayout. It takes
    // ownership of the row.
    static_cast<QVBoxLayout *>(column)->addLayout(row);
}

void ResultCard::applyInstallLook()
{
    QPushButton *button = m_installButton;
    switch (m_action) {
    case Action::Installed:
        button->setText(text("Installed"));
        setIconBesideText(button, makeIcon(u"check"_s, dimTextColor, 16), 16);
        break;
    case Action::CreateInstance:
        button->setText(text("Create instance"));
        setIconBesideText(button, makeIcon(u"plus"_s, Qt::white, 16), 16);
        break;
    case Action::Install:
        button->setText(text("Install"));
        setIconBesideText(button, makeIcon(u"download"_s, Qt::white, 16), 16);
        break;
    }
    // Only Installed disables the button, and a disabled button emits no click, so onInstall is
    // not called in that state.
    const bool enabled = m_action != Action::Installed;
    setEnabledInPlace(button, enabled);
    button->setCursor(enabled ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

