/*
 * Builds the sign-in card inside a scroll area and keeps its height in step with its content and
 * the window. The constructor makes the widgets once, connects them and ends in setMode, which
 * writes the texts that differ between signing in and signing up. Presses go through
 * providerPressed or emailPressed to the owner's callback, or to setMessage with a notice when
 * that callback is unset. setMode, setMessage and resizeEvent each end in fitToWindow, so the card
 * and the scroll area are measured again after their changes.
 */
#include "ui/window/pages/HalvoranAccountSheet.h"

#include "platform/Platform.h"
#include "ui/logic/EmailAddress.h"
#include "ui/theme/IconCache.h"
#include "ui/theme/Palette.h"
#include "ui/theme/PngFile.h"
#include "ui/widgets/BrandGlyphs.h"
#include "ui/widgets/HalvoranAccountArt.h"
#include "ui/widgets/WidgetFactories.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QUrl>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;


namespace {

// A label styled by the window's style sheet through its object name.
QLabel *makeNamedLabel(const QString &text, const char *objectName, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1StringView(objectName));
    return label;
}

// A 1 px line, a little brighter than the pages' dividers to stand out on the card's gradient.
QFrame *makeFaintLine(QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setObjectName(u"halvoranAcctLine"_s);
    line->setFixedHeight(1);
    return line;
}

} // namespace

HalvoranAccountSheet::HalvoranAccountSheet(QWidget *parent)
    : Overlay(parent)
{
    setObjectName(u"halvoranAcctOverlay"_s);

    auto *outer = new QVBoxLayout(this);
    // The 14 px above and below are the 28 px that fitToWindow takes off the sheet's height;
    // change them together.
    outer->setContentsMargins(24, 14, 24, 14);
    scrollArea = new QScrollArea(this);
    scrollArea->setFrameShape(QFrame::NoFrame);
    scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scrollArea->setWidgetResizable(true);
    // 20 px wider than the card, so a vertical scroll bar finds room beside it. The horizontal bar
    // is off, so a card wider than the viewport would simply be cut.
    scrollArea->setFixedWidth(428);
    outer->addWidget(scrollArea, 0, Qt::AlignCenter);

    auto *wrap = new QWidget;
    wrap->setObjectName(u"halvoranAcctWrap"_s);
    auto *wrapLayout = new QVBoxLayout(wrap);
    wrapLayout->setContentsMargins(0, 0, 0, 0);
    card = new QFrame(wrap);
    card->setObjectName(u"halvoranAcctCard"_s);
    card->setFixedWidth(408);
    wrapLayout->addWidget(card, 0, Qt::AlignHCenter);
    // wrap is made without a parent; the scroll area takes ownership of it here.
    scrollArea->setWidget(wrap);
    // Has to come before the connections below, which use the buttons, the field and the labels it
    // makes.
    buildCard();

    closeButton = new QPushButton(card);
    closeButton->setObjectName(u"halvoranAcctClose"_s);
    closeButton->setCursor(Qt::PointingHandCursor);
    closeButton->setFixedSize(32, 32);
    closeButton->setIcon(makeIcon(u"x"_s, mutedTextColor, 16));
    closeButton->setIconSize(QSize(16, 16));
    // No layout holds this button, so it is placed by hand: 408 - 40 = 368, and its 32 px end 8 px
    // short of the card's right edge.
    closeButton->move(card->width() - 40, 10);
    closeButton->raise();

    QObject::connect(closeButton, &QPushButton::clicked, this, &QWidget::hide);
    QObject::connect(googleButton, &QPushButton::clicked, this, [this] {
        providerPressed(onGoogle,
                        QObject::tr("Google sign-in isn't live yet. This is a preview of the "
                                    "layout."));
    });
    QObject::connect(discordButton, &QPushButton::clicked, this, [this] {
        providerPressed(onDiscord,
                        QObject::tr("Discord sign-in is coming later. Use Google when it opens."));
    });
    QObject::connect(emailButton, &QPushButton::clicked, this, [this] { emailPressed(); });
    QObject::connect(emailEdit, &QLineEdit::returnPressed, this, [this] { emailPressed(); });
    // Only the href "up" selects sign-up; any other link means sign-in. The hrefs stand inside the
    // translated footer texts, so a translation must leave them as they are.
    QObject::connect(footerLabel, &QLabel::linkActivated, this,
                     [this](const QString &link) { setMode(link == "up"_L1); });
    // Qt emits linkActivated only while a label's openExternalLinks is off, which is the default,
    // so links in a message open through this handler alone.
    QObject::connect(messageLabel, &QLabel::linkActivated, this,
                     [](const QString &link) { Platform::openUrl(QUrl(link)); });

    // Fills the title, subtitle, email button and footer, which buildCard leaves empty, so it
    // needs the finished card.
    setMode(false);
    hide();
}

HalvoranAccountSheet::~HalvoranAccountSheet() = default;

void HalvoranAccountSheet::buildCard()
{
    auto *layout = new QVBoxLayout(card);
    layout->setContentsMargins(28, 20, 28, 18);
    layout->setSpacing(0);

    logoLabel = new QLabel(card);
    logoLabel->setAlignment(Qt::AlignCenter);
    QPixmap badge = QPixmap::fromImage(readPngFile(u":/halvoran/halvoran-plus-badge.png"_s))
                        .scaled(88, 88, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    // 88 pixels at a ratio of 2 take up 44 in the layout, which keeps the badge sharp on
    // high-density screens.
    badge.setDevicePixelRatio(2);
    logoLabel->setPixmap(badge);
    layout->addWidget(logoLabel, 0, Qt::AlignHCenter);
    layout->addSpacing(6);

    titleLabel = makeNamedLabel(QString(), "halvoranAcctTitle", card);
    titleLabel->setAlignment(Qt::AlignCenter);
    layout->addWidget(titleLabel);
    layout->addSpacing(6);

    subtitleLabel = makeNamedLabel(QString(), "halvoranAcctSubtitle", card);
    subtitleLabel->setAlignment(Qt::AlignCenter);
    subtitleLabel->setWordWrap(true);
    layout->addWidget(subtitleLabel);
    layout->addSpacing(14);

    messageBox = new QWidget(card);
    messageBox->setObjectName(u"halvoranAcctMsgBox"_s);
    auto *messageLayout = new QVBoxLayout(messageBox);
    // The 10 px gap below the message belongs to the box, not to the card's layout, so it goes
    // away with the box when that is hidden.
    messageLayout->setContentsMargins(0, 0, 0, 10);
    messageLabel = makeNamedLabel(QString(), "halvoranAcctMessage", messageBox);
    messageLabel->setWordWrap(true);
    // The text is read as markup even when it holds no tags, so a caller must escape a literal <
    // or &.
    messageLabel->setTextFormat(Qt::RichText);
    messageLayout->addWidget(messageLabel);
    messageBox->hide();
    layout->addWidget(messageBox);

    googleButton = makeGoogleButton(QObject::tr("Continue with Google"), card, 42);
    layout->addWidget(googleButton);
    layout->addSpacing(8);
    discordButton = makeDiscordButton(QObject::tr("Continue with Discord"), card, 42);
    layout->addWidget(discordButton);
    layout->addSpacing(8);
    layout->addSpacing(14);

    auto *divider = new QHBoxLayout;
    divider->setSpacing(10);
    divider->addWidget(makeFaintLine(card), 1);
    QLabel *orLabel = makeNamedLabel(QObject::tr("OR USE EMAIL"), "halvoranAcctOr", card);
    QFont orFont = orLabel->font();
    orFont.setLetterSpacing(QFont::AbsoluteSpacing, 1.2);
    orLabel->setFont(orFont);
    divider->addWidget(orLabel);
    divider->addWidget(makeFaintLine(card), 1);
    layout->addLayout(divider);
    layout->addSpacing(12);

    addEmailField(layout);

    emailButton = makeButton(QString(), "halvoranPrimary", card, QString(), 42);
    emailButton->setDefault(true);
    layout->addWidget(emailButton);
    layout->addSpacing(12);

    footerLabel = makeNamedLabel(QString(), "halvoranAcctFooter", card);
    footerLabel->setAlignment(Qt::AlignCenter);
    footerLabel->setTextFormat(Qt::RichText);
    layout->addWidget(footerLabel);
    layout->addSpacing(14);

    const NotePanel note = makeNotePanel(card, u"halvoranAcctNote"_s, microsoftLogoPixmap(18, 2.0),
                                         Qt::AlignTop, QMargins(12, 10, 12, 10), 10);
    QLabel *noteText = makeNamedLabel(QObject::tr("This is separate from your Minecraft "
                                                  "(Microsoft) account. Signing in here never "
                                                  "changes how you log in to the game."),
                                      "halvoranAcctNoteText", note.frame);
    noteText->setWordWrap(true);
    noteText->setMinimumHeight(44);
    note.row->addWidget(noteText, 1);
    layout->addWidget(note.frame);
}

void HalvoranAccountSheet::addEmailField(QVBoxLayout *layout)
{
    layout->addWidget(makeNamedLabel(QObject::tr("Email"), "halvoranAcctFieldLabel", card));
    layout->addSpacing(4);
    emailEdit = new QLineEdit(card);
    emailEdit->setFixedHeight(38);
    emailEdit->setPlaceholderText(u"you@example.com"_s);
    layout->addWidget(emailEdit);
    layout->addSpacing(8);
    // The password rows are not offered (the store signs in by code); their gaps keep the
    // card's rhythm.
    layout->addSpacing(4 + 8);
    layout->addSpacing(4 + 8);
}

// Changes texts only: an address already typed stays in the field when the user switches between
// the two modes.
void HalvoranAccountSheet::setMode(bool signUp)
{
    messageBox->hide();
    titleLabel->setText(signUp ? QObject::tr("Create an account") : QObject::tr("Sign in"));
    subtitleLabel->setText(
        signUp ? QObject::tr("One Halvoran account for the site, the launcher and the game. "
                             "Create it with Google, Discord or your email.")
               : QObject::tr("One Halvoran account for the site, the launcher and the game. Sign "
                             "in with Google, Discord or your email."));
    emailButton->setText(QObject::tr("Email me a sign-in code"));
    // Both footers carry %1 for the link colour, filled in after the choice, so translations must
    // keep it.
    footerLabel->setText(
        (signUp ? QObject::tr("Already have an account? <a href='in' style='color:%1; "
                              "font-weight:700; text-decoration:none;'>Sign in</a>")
                : QObject::tr("New here? <a href='up' style='color:%1; font-weight:700; "
                              "text-decoration:none;'>Sign up</a>"))
            .arg(styleSheetColour(textColor)));
    fitToWindow();
}

void HalvoranAccountSheet::setMessage(const QString &html)
{
    messageLabel->setText(html);
    // Shown before measuring, because fitToWindow skips the message while its box is hidden.
    messageBox->show();
    fitToWindow();
}

void HalvoranAccountSheet::fitToWindow()
{
    QLayout *layout = card->layout();
    // isHidden asks about the box's own flag, not whether it is on screen, so a message set while
    // the whole sheet is hidden is measured too.
    if (!messageBox->isHidden()) {
        // The label measures its own text, in the font, padding and border its style sheet
        // gives it, at the width the card leaves it; an estimate beside it drifts with the
        // fonts.
        card->ensurePolished();
        messageLabel->ensurePolished();
        const QMargins margins = layout->contentsMargins();
        // Without a border on the card this is 408 - 28 - 28 = 352 px, the width at which the
        // message wraps.
        const int width = card->contentsRect().width() - margins.left() - margins.right();
        messageLabel->setFixedHeight(messageLabel->heightForWidth(width));
    }
    // Brings the layout up to date with the new texts and label height before it is asked for its
    // size.
    layout->activate();
    // Wrapped labels need more height the narrower they are; totalHeightForWidth counts that at
    // the card's real width, and the larger figure wins so that no text is cut.
    const int cardHeight =
        std::max(card->sizeHint().height(), layout->totalHeightForWidth(card->width()));
    card->setFixedHeight(cardHeight);
    // In a sheet 700 px high 672 are available: a 600 px card fits, and the area becomes 602 with
    // no bar. At 500 px only 472 are available, so the area stops there and the card scrolls.
    // Below 268 px the floor of 240 holds.
    const int available = std::max(height() - 28, 240);
    const bool fits = cardHeight + 2 <= available;
    scrollArea->setFixedHeight(fits ? cardHeight + 2 : available);
    scrollArea->setVerticalScrollBarPolicy(fits ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
}

void HalvoranAccountSheet::resizeEvent(QResizeEvent *event)
{
    Overlay::resizeEvent(event);
    fitToWindow();
}

void HalvoranAccountSheet::mousePressEvent(QMouseEvent *event)
{
    // Both sides are in the sheet's coordinates. The test takes the whole scroll area, so a press
    // on the narrow strip beside the card leaves the sheet open.
    if (!scrollArea->geometry().contains(event->position().toPoint()))
        hide();
    // Accepted wherever it landed, so the press does not travel on to the parent widget.
    event->accept();
}

void HalvoranAccountSheet::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape)
        hide();
    // Keys the focused child leaves unhandled arrive here and stop, so they do not trigger
    // anything in the window behind the sheet.
    event->accept();
}

void HalvoranAccountSheet::providerPressed(const std::function<void()> &callback,
                                           const QString &notice)
{
    // The callback is looked up at each press, so the owner may set or replace it after
    // construction.
    if (callback)
        callback();
    else
        setMessage(notice);
}

void HalvoranAccountSheet::emailPressed()
{
    // Reached from the button and from Enter in the field alike. An address that is not accepted
    // never gets to onEmail; the user sees the hint and the field takes the focus again.
    const std::optional<QString> address = acceptedEmailAddress(emailEdit->text());
    if (!address) {
        setMessage(QObject::tr("Enter your email address, then press the button again."));
        emailEdit->setFocus();
        return;
    }
    if (onEmail)
        onEmail(*address);
    else
        setMessage(QObject::tr("Email sign-in isn't live yet. This is a preview of the layout."));
}

