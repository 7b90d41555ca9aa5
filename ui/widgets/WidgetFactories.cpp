/*
 * Builds labels, buttons and badges, leaving most of their look to style sheet rules that select
 * on the object names and properties set here. The label makers that take a look or a sheet build
 * on the plain ones, which fix the text format. makeButton() and makeHot() share
 * setIconBesideText(), and the icon name stored on the button by the first lets the second draw
 * the same icon in another colour. setTextLook() and makeHot() set their property without
 * restyling, so they belong before the first showing, while setSheetFlag() restyles the widget
 * itself.
 */
#include "ui/widgets/WidgetFactories.h"

#include "ui/theme/IconCache.h"
#include "ui/theme/LazyIcon.h"
#include "ui/theme/Palette.h"
#include "ui/widgets/BandedPushButton.h"
#include "ui/widgets/ElidingLabel.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStyle>

using namespace Qt::StringLiterals;

namespace {

// Where makeButton keeps the icon's name, for a later change of its colour.
constexpr char iconNameProperty[] = "halvoranIconName";

constexpr int buttonIconSize = 16;
// The style sets a button's icon a fixed 4 px from its text, which reads as touching; the icon
// carries the rest of the gap as clear room on its right.
constexpr int iconTextRoom = 4;

// These strings are what the sheet's selectors compare with, so one changed here alone loses its
// rule without any error. Faint is also the fallback for a value outside the list, and leaving out
// a default label lets the compiler warn of a look that is not handled.
const char *lookName(TextLook look)
{
    switch (look) {
    case TextLook::Heading:
        return "heading";
    case TextLook::CardTitle:
        return "cardTitle";
    case TextLook::PanelTitle:
        return "panelTitle";
    case TextLook::ItemTitle:
        return "itemTitle";
    case TextLook::EntryName:
        return "entryName";
    case TextLook::RowTitle:
        return "rowTitle";
    case TextLook::SettingTitle:
        return "settingTitle";
    case TextLook::Strong:
        return "strong";
    case TextLook::Quiet:
        return "quiet";
    case TextLook::Detail:
        return "detail";
    case TextLook::Hint:
        return "hint";
    case TextLook::Caption:
        return "caption";
    case TextLook::Faint:
        break;
    }
    return "faint";
}

} // namespace

QLabel *makeSectionLabel(const QString &text, QWidget *parent, const char *objectName)
{
    // The capitals become the label's real text: made from "Sound", it returns "SOUND" from
    // text().
    auto *label = new QLabel(text.toUpper(), parent);
    label->setTextFormat(Qt::PlainText);
    label->setObjectName(QLatin1StringView(objectName));
    QFont font = label->font();
    font.setLetterSpacing(QFont::AbsoluteSpacing, 1.4);
    label->setFont(font);
    return label;
}

void setTextLook(QLabel *label, TextLook look)
{
    label->setProperty("look", QLatin1StringView(lookName(look)));
}

void setSheetFlag(QWidget *widget, const char *name, bool on)
{
    // Restyling is costly, so an unchanged flag skips it. A property that was never set reads as
    // false, so switching off an unset flag also ends here.
    if (widget->property(name).toBool() == on)
        return;
    widget->setProperty(name, on);
    // A style sheet does not look at a property again when it changes; dropping the style and
    // applying it anew makes the rules match against the new value.
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
}

QLabel *makePlainLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    // QLabel's default format guesses from the text whether it is markup, so a name containing
    // tags would otherwise be drawn as rich text.
    label->setTextFormat(Qt::PlainText);
    return label;
}

QLabel *makePlainLabel(const QString &text, TextLook look, QWidget *parent)
{
    QLabel *label = makePlainLabel(text, parent);
    setTextLook(label, look);
    return label;
}

ElidingLabel *makeElidingLabel(const QString &text, QWidget *parent)
{
    auto *label = new ElidingLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

ElidingLabel *makeElidingLabel(const QString &text, TextLook look, QWidget *parent)
{
    ElidingLabel *label = makeElidingLabel(text, parent);
    setTextLook(label, look);
    return label;
}

QLabel *makePlainLabel(const QString &text, const QString &styleSheet, QWidget *parent)
{
    QLabel *label = makePlainLabel(text, parent);
    // A sheet set on the label itself wins over conflicting rules from its parents' sheets.
    label->setStyleSheet(styleSheet);
    return label;
}

ElidingLabel *makeElidingLabel(const QString &text, const QString &styleSheet,
                                      QWidget *parent)
{
    ElidingLabel *label = makeElidingLabel(text, parent);
    label->setStyleSheet(styleSheet);
    return label;
}

void setIconBesideText(QPushButton *button, const QIcon &glyph, int size)
{
    // Glyph and size are captured by value, because the function belongs to the icon and may run
    // after this call has returned.
    button->setIcon(lazyIcon([glyph, size](QIcon::Mode mode) {
        constexpr double ratio = 2.0;
        // For size 16 this is (16 + 4) x 16 at ratio 2, so 40 x 32 device pixels. With the ratio
        // set before painting, the glyph is drawn in logical pixels at the left and the last 4
        // stay clear.
        QPixmap roomy(QSize(size + iconTextRoom, size) * ratio);
        roomy.setDevicePixelRatio(ratio);
        roomy.fill(Qt::transparent);
        QPainter(&roomy).drawPixmap(0, 0, glyph.pixmap(QSize(size, size), ratio, mode));
        return roomy;
    }));
    // Has to include the clear room as well, to match the shape of the pixmap drawn above.
    button->setIconSize(QSize(size + iconTextRoom, size));
}

QPushButton *makeButton(const QString &text, const char *objectName, QWidget *parent,
                        const QString &iconName, int minimumHeight)
{
    auto *button = new BandedPushButton(text, parent);
    const QLatin1StringView name(objectName);
    button->setObjectName(name);
    button->setCursor(Qt::PointingHandCursor);
    button->setMinimumHeight(minimumHeight);
    // Returning here leaves the icon name property unset, which is how makeHot() later knows there
    // is no icon to recolour.
    if (iconName.isEmpty())
        return button;
    QColor colour = mutedTextColor;
    if (name == "halvoranPrimary"_L1)
        colour = Qt::white;
    else if (name == "halvoranDanger"_L1)
        colour = dangerColor;
    setIconBesideText(button, makeIcon(iconName, colour, buttonIconSize), buttonIconSize);
    button->setProperty(iconNameProperty, iconName);
    return button;
}

void makeHot(QPushButton *button)
{
    button->setProperty("hot", true);
    // The muted icon of a secondary button would nearly vanish on the violet fill.
    const QString iconName = button->property(iconNameProperty).toString();
    // The icon is made anew from its stored name, as the one on the button already has its colour
    // drawn in.
    if (!iconName.isEmpty())
        setIconBesideText(button, makeIcon(iconName, Qt::white, buttonIconSize), buttonIconSize);
}

QLabel *makeIconBadge(const QString &iconName, const QColor &iconColour, const QColor &background,
                      QWidget *parent, int size, int iconSize)
{
    auto *label = new QLabel(parent);
    label->setFixedSize(size, size);
    label->setAlignment(Qt::AlignCenter);
    label->setPixmap(iconPixmap(iconName, iconColour, iconSize, 2.0));
    // The corner radius follows the size in whole numbers: a badge of 44 px gets 44 / 3 + 1 = 15
    // px.
    label->setStyleSheet(u"background: rgba(%1,%2,%3,%4); border-radius: %5px;"_s
                             .arg(background.red())
                             .arg(background.green())
                             .arg(background.blue())
                             .arg(background.alpha())
                             .arg(size / 3 + 1));
    return label;
}
