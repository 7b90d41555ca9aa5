// Gallery pictures of the web-account card and sheet in their states, and their small pictures.
#include "Gallery.h"

#include "ui/theme/StyleSheets.h"
#include "ui/widgets/HalvoranAccountArt.h"
#include "ui/window/pages/HalvoranAccountCard.h"
#include "ui/window/pages/HalvoranAccountSheet.h"

#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Rich text that colours only the dot; the word after it keeps the label's own colour.
const QString liveLine = u"<span style='color:#34d399;'>●</span> Live"_s;

// Builds a card without a parent, so the caller must hand it on: shotOfWidget takes it over
// directly, while sheetOver puts it into a layout whose widget then owns it.
QWidget *signedInCard(const QString &name, const QString &caption, int coins, bool live,
                      bool highlighted)
{
    auto *card = new HalvoranAccountCard(nullptr);
    card->setSignedIn(true);
    // The amount is written by the default locale, so its digit grouping follows that locale:
    // 1234567 becomes 1,234,567 in US English.
    card->setIdentity(name, caption, QLocale().toString(coins));
    card->setLiveLine(live ? liveLine : u"Syncing…"_s, QString());
    // No picture is passed, only the first letter of the name in upper case: "Ava" gives "A".
    card->setAvatar(makeWalletAvatar(QImage(), name.left(1).toUpper()));
    card->showCoinHighlight(highlighted);
    return card;
}

// The window's central area with the sheet over it, at the given size.
QWidget *sheetOver(QSize size, bool signUp, const QString &message, const QString &email)
{
    // Has no parent here; shotOfWidget takes it over and deletes it together with the card and the
    // sheet.
    auto *central = new QWidget;
    // The window's sheet, under which the sheet is made and measured.
    central->setStyleSheet(homeStyleSheet());
    // Sized before the sheet is made, so the sheet has a parent of the final size from the start.
    central->resize(size);
    auto *layout = new QVBoxLayout(central);
    QWidget *card = signedInCard(u"Ava"_s, u"Linked with Google"_s, 1250, true, false);
    card->setFixedWidth(300);
    layout->addWidget(card, 0, Qt::AlignLeft | Qt::AlignTop);
    // A child of central but not in its layout, so it lies over the card instead of being placed
    // beside it. It is made after the card joined central, which puts it higher in the stacking
    // order.
    auto *sheet = new HalvoranAccountSheet(central);
    // The picture is rendered without showing it, so the overlay does not size itself.
    sheet->setGeometry(QRect(QPoint(), size));
    sheet->setMode(signUp);
    sheet->emailEdit->setText(email);
    // Tests for null, not empty: QString() leaves the sheet without a message, while any text
    // given, even an empty literal, is set.
    if (!message.isNull())
        sheet->setMessage(message);
    // Opens no window, since central itself is not shown; it only clears the sheet's hidden state
    // so that rendering central draws it.
    sheet->show();
    // Comes last, so the sheet is fitted with its mode, address and message already in place.
    sheet->fitToWindow();
    return central;
}

QImage avatars()
{
    // Taller than wide, with a white line every 16 rows (0, 16, 32 up to 80), so that cropping or
    // stretching in the round trip to an avatar can be seen.
    QImage face(64, 96, QImage::Format_ARGB32);
    face.fill(QColor(0xd9, 0x77, 0x06));
    for (int y = 0; y < 96; y += 16)
        for (int x = 0; x < 64; ++x)
            face.setPixelColor(x, y, Qt::white);
    // Six pixmaps in six columns make a single row.
    return shotOfPixmaps({makeWalletAvatar(QImage(), u"A"_s), makeWalletAvatar(QImage(), u"H"_s),
                          makeWalletAvatar(face, u"A"_s), halvoranAvatarPixmap(40, 2.0),
                          halvoranCoinPixmap(40, 2.0), googleMarkPixmap(40, 2.0)},
                         6);
}

const QString codeMessage =
    u"<div style='font-size:22px; font-weight:800; color:#ffffff; letter-spacing:2px;' "
    "align='center'>WXYZ-4821</div><div align='center'>Finish in your browser: check this code "
    "matches on <a href='https://quennith.net/link' style='color:#c4b5fd;'>quennith.net</a> and "
    "press <b>Link launcher</b>. This window updates by itself.</div>"_s;

// Building the shelf only registers the entries. Each lambda makes its widgets when its render is
// called, which must be after the QApplication exists.
const GalleryShelf shelf({
    {u"web-account-card-signed-out"_s,
     [] { return shotOfWidget(new HalvoranAccountCard(nullptr), QSize(300, 190)); }},
    {u"web-account-card-live"_s,
     [] {
         return shotOfWidget(signedInCard(u"Ava"_s, u"Linked with email · Discord · Halvoran+"_s,
                                          1250, true, false),
                             QSize(300, 210));
     }},
    {u"web-account-card-syncing-highlighted"_s,
     [] {
         // A long name and a seven-digit amount try the card's fixed width of 300.
         return shotOfWidget(signedInCard(u"Maximilian Longname-Example"_s,
                                          u"Linked with Google"_s, 1234567, false, true),
                             QSize(300, 210));
     }},
    {u"web-account-sheet-sign-in"_s,
     [] {
         // The size is given twice and must match: sheetOver fits the sheet to it, then
         // shotOfWidget fixes central at it.
         return shotOfWidget(sheetOver(QSize(900, 760), false, QString(), QString()),
                             QSize(900, 760));
     }},
    {u"web-account-sheet-sign-up-code"_s,
     [] {
         return shotOfWidget(sheetOver(QSize(900, 760), true, codeMessage, QString()),
                             QSize(900, 760));
     }},
    // The device code as a sign-in shows it, at the window's opening and smallest sizes.
    {u"web-account-sheet-device-code-1180x740"_s,
     [] {
         return shotOfWidget(sheetOver(QSize(1180, 740), false, codeMessage, QString()),
                             QSize(1180, 740));
     }},
    {u"web-account-sheet-device-code-960x640"_s,
     [] {
         return shotOfWidget(sheetOver(QSize(960, 640), false, codeMessage, QString()),
                             QSize(960, 640));
     }},
    {u"web-account-sheet-bad-email-low-window"_s,
     [] {
         return shotOfWidget(sheetOver(QSize(700, 420), false,
                                       u"Enter your email address, then press the button "
                                       "again."_s,
                                       u"ava@example.c"_s),
                             QSize(700, 420));
     }},
    {u"web-account-avatars"_s, [] { return avatars(); }},
});

} // namespace
