#include "ui/window/pages/HalvoranAccountSheet.h"

#include "platform/Platform.h"
#include "ui/logic/EmailAddress.h"
#include "ui/theme/IconCache.h"
#include "ui/theme/Palette.h"
#include "ui/theme/PngFile.h"
#include "ui/widgets/BrandGlyphs.h"
#include "ui/widgets/WebAccountArt.h"
#include "ui/widgets/WidgetFactories.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextDocument>
#include <QUrl>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace Pages {

namespace {

// The message label's text width inside the card, used to size it before it is laid out.
constexpr int messageTextWidth = 328;

QLabel *makeFieldLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setStyleSheet(u"font-size: 12px; font-weight: 700; color: #a0a1aa; background: "
                         "transparent;"_s);
    return label;
}

// The divider a little brighter, to stand out on the card's gradient.
QFrame *makeFaintLine(QWidget *parent)
{
    QFrame *line = makeDivider(parent);
    line->setStyleSheet(u"background: rgba(255, 255, 255, 26);"_s);
    return line;
}

} // namespace

HalvoranAccountSheet::HalvoranAccountSheet(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"halvoranAcctOverlay"_s);
    setFocusPolicy(Qt::StrongFocus);
    parent->installEventFilter(this);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(24, 14, 24, 14);
    scrollArea = new QScrollArea(this);
    scrollArea->setFrameShape(QFrame::NoFrame);
    scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scrollArea->setWidgetResizable(true);
    scrollArea->setFixedWidth(428);
    scrollArea->setStyleSheet(u"QScrollArea { background: transparent; } QScrollArea > QWidget > "
                              "QWidget { background: transparent; }"_s);
    outer->addWidget(scrollArea, 0, Qt::AlignCenter);

    auto *wrap = new QWidget;
    wrap->setObjectName(u"halvoranAcctWrap"_s);
    wrap->setStyleSheet(u"QWidget#halvoranAcctWrap { background: transparent; }"_s);
    auto *wrapLayout = new QVBoxLayout(wrap);
    wrapLayout->setContentsMargins(0, 0, 0, 0);
    card = new QFrame(wrap);
    card->setObjectName(u"halvoranAcctCard"_s);
    card->setFixedWidth(408);
    card->setStyleSheet(u"QFrame#halvoranAcctCard { border: 1px solid rgba(255, 255, 255, 34); "
                        "border-radius: 20px; background: qlineargradient(x1:0, y1:0, x2:0, y2:1, "
                        "stop:0 #231f3d, stop:0.28 #1a1b22, stop:1 #16171b); }"_s);
    wrapLayout->addWidget(card, 0, Qt::AlignHCenter);
    scrollArea->setWidget(wrap);
    buildCard();

    closeButton = new QPushButton(card);
    closeButton->setCursor(Qt::PointingHandCursor);
    closeButton->setFixedSize(32, 32);
    closeButton->setIcon(makeIcon(u"x"_s, mutedTextColor, 16));
    closeButton->setIconSize(QSize(16, 16));
    closeButton->setStyleSheet(u"QPushButton { background: transparent; border: none; "
                               "border-radius: 8px; }QPushButton:hover { background: rgba(255, "
                               "255, 255, 16); }"_s);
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
    QObject::connect(footerLabel, &QLabel::linkActivated, this,
                     [this](const QString &link) { setMode(link == "up"_L1); });
    QObject::connect(messageLabel, &QLabel::linkActivated, this,
                     [](const QString &link) { Platform::openUrl(QUrl(link)); });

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
    logoLabel->setStyleSheet(u"background: transparent;"_s);
    QPixmap badge = QPixmap::fromImage(readPngFile(u":/halvoran/halvoran-plus-badge.png"_s))
                        .scaled(88, 88, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    badge.setDevicePixelRatio(2);
    logoLabel->setPixmap(badge);
    layout->addWidget(logoLabel, 0, Qt::AlignHCenter);
    layout->addSpacing(6);

    titleLabel = new QLabel(card);
    titleLabel->setAlignment(Qt::AlignCenter);
    titleLabel->setStyleSheet(
        u"font-size: 24px; font-weight: 800; color: #ffffff; background: transparent;"_s);
    layout->addWidget(titleLabel);
    layout->addSpacing(6);

    subtitleLabel = new QLabel(card);
    subtitleLabel->setAlignment(Qt::AlignCenter);
    subtitleLabel->setWordWrap(true);
    subtitleLabel->setStyleSheet(u"font-size: 13px; color: #a0a1aa; background: transparent;"_s);
    layout->addWidget(subtitleLabel);
    layout->addSpacing(14);

    messageBox = new QWidget(card);
    messageBox->setObjectName(u"halvoranAcctMsgBox"_s);
    messageBox->setStyleSheet(u"QWidget#halvoranAcctMsgBox { background: transparent; }"_s);
    auto *messageLayout = new QVBoxLayout(messageBox);
    messageLayout->setContentsMargins(0, 0, 0, 10);
    messageLabel = new QLabel(messageBox);
    messageLabel->setWordWrap(true);
    messageLabel->setTextFormat(Qt::RichText);
    messageLabel->setStyleSheet(
        u"font-size: 12px; color: #e9defd; background: rgba(139, 92, 246, 30); border: 1px solid "
        "rgba(139, 92, 246, 100);border-radius: 9px; padding: 9px 11px;"_s);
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
    auto *orLabel = new QLabel(QObject::tr("OR USE EMAIL"), card);
    QFont orFont = orLabel->font();
    orFont.setLetterSpacing(QFont::AbsoluteSpacing, 1.2);
    orLabel->setFont(orFont);
    orLabel->setStyleSheet(u"font-size: 10px; font-weight: 700; color: #6f707a; background: "
                           "transparent;"_s);
    divider->addWidget(orLabel);
    divider->addWidget(makeFaintLine(card), 1);
    layout->addLayout(divider);
    layout->addSpacing(12);

    addEmailField(layout);

    emailButton = makeButton(QString(), "halvoranPrimary", card, QString(), 42);
    emailButton->setDefault(true);
    layout->addWidget(emailButton);
    layout->addSpacing(12);

    footerLabel = new QLabel(card);
    footerLabel->setAlignment(Qt::AlignCenter);
    footerLabel->setTextFormat(Qt::RichText);
    footerLabel->setStyleSheet(u"font-size: 12px; color: #a0a1aa; background: transparent;"_s);
    layout->addWidget(footerLabel);
    layout->addSpacing(14);

    auto *note = new QFrame(card);
    note->setStyleSheet(u"QFrame { background: rgba(255, 255, 255, 8); border: 1px solid "
                        "rgba(255, 255, 255, 20); border-radius: 11px; }QLabel { border: none; "
                        "background: transparent; }"_s);
    auto *noteLayout = new QHBoxLayout(note);
    noteLayout->setContentsMargins(12, 10, 12, 10);
    noteLayout->setSpacing(10);
    auto *microsoftMark = new QLabel(note);
    microsoftMark->setFixedSize(18, 18);
    microsoftMark->setPixmap(microsoftLogoPixmap(18, 2.0));
    noteLayout->addWidget(microsoftMark, 0, Qt::AlignTop);
    auto *noteText = new QLabel(QObject::tr("This is separate from your Minecraft (Microsoft) "
                                            "account. Signing in here never changes how you log "
                                            "in to the game."),
                                note);
    noteText->setWordWrap(true);
    noteText->setMinimumHeight(44);
    noteText->setStyleSheet(u"font-size: 11px; color: #a0a1aa;"_s);
    noteLayout->addWidget(noteText, 1);
    layout->addWidget(note);
}

void HalvoranAccountSheet::addEmailField(QVBoxLayout *layout)
{
    layout->addWidget(makeFieldLabel(QObject::tr("Email"), card));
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
    footerLabel->setText(
        signUp ? QObject::tr("Already have an account? <a href='in' style='color:#ececf1; "
                             "font-weight:700; text-decoration:none;'>Sign in</a>")
               : QObject::tr("New here? <a href='up' style='color:#ececf1; font-weight:700; "
                             "text-decoration:none;'>Sign up</a>"));
    fitToWindow();
}

void HalvoranAccountSheet::setMessage(const QString &html)
{
    messageLabel->setText(html);
    QTextDocument document;
    document.setDefaultFont(messageLabel->font());
    document.setDefaultStyleSheet(u"body { font-size: 12px; }"_s);
    document.setHtml(html);
    document.setTextWidth(messageTextWidth);
    messageLabel->setFixedHeight(int(document.size().height()) + 30);
    messageBox->show();
    fitToWindow();
}

void HalvoranAccountSheet::fitToWindow()
{
    QLayout *layout = card->layout();
    layout->activate();
    const int cardHeight =
        std::max(card->sizeHint().height(), layout->totalHeightForWidth(card->width()));
    card->setFixedHeight(cardHeight);
    const int available = std::max(height() - 28, 240);
    const bool fits = cardHeight + 2 <= available;
    scrollArea->setFixedHeight(fits ? cardHeight + 2 : available);
    scrollArea->setVerticalScrollBarPolicy(fits ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
}

bool HalvoranAccountSheet::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parent() && event->type() == QEvent::Resize && isVisible()) {
        setGeometry(parentWidget()->rect());
        fitToWindow();
    }
    return QWidget::eventFilter(watched, event);
}

void HalvoranAccountSheet::mousePressEvent(QMouseEvent *event)
{
    if (!scrollArea->geometry().contains(event->position().toPoint()))
        hide();
    event->accept();
}

void HalvoranAccountSheet::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape)
        hide();
    event->accept();
}

void HalvoranAccountSheet::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), QColor(8, 8, 10, 175));
}

void HalvoranAccountSheet::providerPressed(const std::function<void()> &callback,
                                           const QString &notice)
{
    if (callback)
        callback();
    else
        setMessage(notice);
}

void HalvoranAccountSheet::emailPressed()
{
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

} // namespace Pages
