/*
 * Builds a frameless popup that paints its own shadow and rounded card and is filled from top to
 * bottom with titles, rows and dividers. The add functions append to the popup's layout, while the
 * make functions only build a widget and leave placing it to the caller. Rows are returned so that
 * the caller can attach behaviour to them. When a choice is made, closeThenCall() closes the popup
 * first and runs the caller's function afterwards.
 */
#include "ui/widgets/PopupFrame.h"

#include "ui/theme/IconCache.h"
#include "ui/theme/Palette.h"
#include "ui/theme/StyleSheets.h"
#include "ui/theme/WindowTheme.h"
#include "ui/widgets/CardKit.h"
#include "ui/widgets/ElidingLabel.h"
#include "ui/widgets/HoverRow.h"
#include "ui/widgets/KeyboardFocusRing.h"
#include "ui/widgets/WidgetFactories.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;


namespace {

// The row itself takes every click, wherever on it the pointer is.
void passClicksToRow(HoverRow *row)
{
    // Reaches only the children that exist now, at every depth, so it has to run after the row is
    // completely filled; a label added later would swallow clicks.
    for (QWidget *child : row->findChildren<QWidget *>())
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
}

QHBoxLayout *rowLayout(HoverRow *row)
{
    auto *box = new QHBoxLayout(row);
    box->setContentsMargins(10, 0, 12, 0);
    box->setSpacing(12);
    return box;
}

} // namespace

// The translucent background lets what lies behind show around the card's rounded corners, and the
// system shadow is turned off because paintEvent() draws one. Closing does not delete the popup,
// so it can still be used after close().
PopupFrame::PopupFrame(QWidget *parent)
    : QFrame(parent, Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_DeleteOnClose, false);
    // Its rows show no current item of their own.
    setProperty(KeyboardFocusRing::ringsInPopupProperty, true);
    applyWindowTheme(this, homeStyleSheet());
    layout = new QVBoxLayout(this);
    layout->setContentsMargins(26, 26, 26, 26);
    layout->setSpacing(2);
}

PopupFrame::~PopupFrame() = default;

void PopupFrame::closeThenCall(const std::function<void()> &callback)
{
    // Copied because closing may destroy whatever holds the original. An empty function is allowed
    // and merely closes the popup.
    const std::function<void()> call = callback;
    close();
    if (call)
        call();
}

void PopupFrame::closeThenCall(const std::function<void(const QString &)> &callback, const QString &argument)
{
    const std::function<void(const QString &)> call = callback;
    const QString copy = argument; // the argument may live in a row that closing deletes
    close();
    if (call)
        call(copy);
}

void PopupFrame::keyPressEvent(QKeyEvent *event)
{
    // A list of rows, as a menu: the arrows walk it the way Tab does.
    if (event->modifiers() == Qt::NoModifier
        && (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down)) {
        // The key counts as handled even when the focus has nowhere to go, so it never reaches the
        // base class.
        focusNextPrevChild(event->key() == Qt::Key_Down);
        return;
    }
    QFrame::keyPressEvent(event);
}

void PopupFrame::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF card(cardInset, cardInset, width() - 2 * cardInset, height() - 2 * cardInset);

    // Twelve faint layers, widest first, add up to a shadow darkest near the card and below it.
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 7));
    // The widest layer grows 15.6 px and all are shifted down by 5, so the shadow reaches 20.6 px
    // below the card and 10.6 above. cardInset has to leave that room or the shadow is cut off at
    // the window's edge. Where all twelve overlap they add up to about 28 percent black.
    for (int n = 12; n >= 1; --n) {
        const double grow = 1.3 * n;
        const QRectF layer = card.adjusted(-grow, -grow, grow, grow).translated(0, 5);
        painter.drawRoundedRect(layer, 16 + n, 16 + n);
    }

    QPainterPath path;
    path.addRoundedRect(card, 16, 16);
    // Opaque, so the shadow layers stacked under the card do not darken it.
    painter.fillPath(path, QColor(0x1a, 0x1b, 0x20));
    QLinearGradient wash(card.topLeft(), card.bottomRight());
    wash.setColorAt(0, withAlpha(accentColor, 22));
    // The accent tint is gone at 60 percent of the way along the gradient; the rest of the card
    // keeps its plain colour.
    wash.setColorAt(0.6, withAlpha(accentColor, 0));
    painter.fillPath(path, wash);
    painter.strokePath(path, QPen(QColor(255, 255, 255, 30), 1));
}



void PopupFrame::addSectionTitle(const QString &text, const QMargins &margins)
{
    layout->addWidget(makeSectionTitle(text, margins));
}

QLabel *PopupFrame::makeSectionTitle(const QString &text, const QMargins &margins)
{
    QLabel *title = makeSectionLabel(text, this, "halvoranPopupSection");
    title->setContentsMargins(margins);
    return title;
}

HoverRow *PopupFrame::addEntryRow(QWidget *picture, const QString &name, const QString &subtitle,
                                  bool checked)
{
    HoverRow *row = makeEntryRow(picture, name, subtitle, checked);
    layout->addWidget(row);
    return row;
}

// The picture must not be null: the row becomes its parent and deletes it along with itself. The
// row belongs to the popup from the start, but stays out of the layout until someone adds it, as
// addEntryRow() does.
HoverRow *PopupFrame::makeEntryRow(QWidget *picture, const QString &name, const QString &subtitle,
                                   bool checked)
{
    auto *row = new HoverRow(this);
    row->setFixedHeight(54);
    row->selected = checked;
    row->setAccessibleName(name);
    QHBoxLayout *box = rowLayout(row);
    picture->setParent(row);
    box->addWidget(picture);

    auto *text = new QVBoxLayout;
    text->setSpacing(0);
    // Together with the stretch after the labels, this keeps the two lines centred in the height
    // of the row.
    text->addStretch();
    ElidingLabel *nameLabel = makeElidingLabel(name, TextLook::EntryName, row);
    nameLabel->setObjectName(u"halvoranEntryName"_s);
    ElidingLabel *subtitleLabel = makeElidingLabel(subtitle, TextLook::Caption, row);
    text->addWidget(nameLabel);
    text->addWidget(subtitleLabel);
    // Rows of many instances may differ only at the end of a long name.
    row->toolTipText = [nameLabel, subtitleLabel] {
        // Worked out on each call, so it follows the current width: only the lines that are cut
        // off are listed, and the text is empty when both fit. The captured labels are children of
        // the row and live as long as it does.
        QStringList cut;
        for (const ElidingLabel *label : {nameLabel, subtitleLabel})
            if (label->isElided())
                cut.append(label->text());
        return cut.join(u'\n');
    };
    text->addStretch();
    // The stretch factor hands all spare width to the text, which pushes the check mark to the
    // right end.
    box->addLayout(text, 1);

    if (checked) {
        auto *check = new QLabel(row);
        // A radius of 11 on a 22 px square makes the background a full circle.
        check->setFixedSize(22, 22);
        check->setAlignment(Qt::AlignCenter);
        check->setPixmap(iconPixmap(u"check"_s, Qt::white, 14, 2.0));
        check->setStyleSheet(
            u"background: %1; border-radius: 11px;"_s.arg(styleSheetColour(accentColor)));
        box->addWidget(check);
    }
    passClicksToRow(row);
    return row;
}

// Unlike an entry row it goes straight into the layout, at the end of what has been added so far.
// What a click does is left to the caller, through the returned row.
HoverRow *PopupFrame::addActionRow(const QString &iconName, const QString &text)
{
    auto *row = new HoverRow(this);
    row->setFixedHeight(42);
    row->setAccessibleName(text);
    QHBoxLayout *box = rowLayout(row);
    box->addWidget(makeIconBadge(iconName, mutedTextColor, QColor(255, 255, 255, 12), row, 28, 15));
    box->addWidget(makePlainLabel(text, TextLook::Strong, row), 1);
    passClicksToRow(row);
    layout->addWidget(row);
    return row;
}

void PopupFrame::addDivider()
{
    layout->addSpacing(4);
    layout->addWidget(makeDivider(this));
    layout->addSpacing(4);
}

