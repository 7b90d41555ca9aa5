/*
 * Makes the pictures and small widgets of the account views. The two provider buttons share one
 * builder and differ in object name and mark, and the two bundled pictures share one scaler. The
 * pixmaps are built in device pixels and get their ratio at the end, so callers see logical sizes.
 * The widgets take their look from style sheets by object name and belong to the parent passed in.
 */
#include "ui/widgets/HalvoranAccountArt.h"

#include "ui/theme/Palette.h"
#include "ui/theme/PngFile.h"
#include "ui/widgets/BrandGlyphs.h"
#include "ui/widgets/WidgetFactories.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QSvgRenderer>

using namespace Qt::StringLiterals;

namespace {

// Kept as vector data on a 24 x 24 view box, so googleMarkPixmap can render it sharply at any
// size. The attributes use single quotes to need no escaping inside the C++ literal.
constexpr auto googleMarkSvg =
    "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 24 24'>"
    "<path fill='#4285F4' d='M23.49 12.27c0-.79-.07-1.54-.19-2.27H12v4.51h6.47c-.29 1.48-1.14 "
    "2.73-2.4 3.58v3h3.86c2.26-2.09 3.56-5.17 3.56-8.82z'/>"
    "<path fill='#34A853' d='M12 24c3.24 0 5.95-1.08 7.93-2.91l-3.86-3c-1.08.72-2.45 1.16-4.07 "
    "1.16-3.13 0-5.78-2.11-6.73-4.96H1.29v3.09C3.26 21.3 7.31 24 12 24z'/>"
    "<path fill='#FBBC05' d='M5.27 14.29c-.25-.72-.38-1.49-.38-2.29s.14-1.57.38-2.29V6.62H1.29C.47 "
    "8.24 0 10.06 0 12s.47 3.76 1.29 5.38l3.98-3.09z'/>"
    "<path fill='#EA4335' d='M12 4.75c1.77 0 3.35.61 4.6 1.8l3.42-3.42C17.95 1.19 15.24 0 12 0 "
    "7.31 0 3.26 2.7 1.29 6.62l3.98 3.09c.95-2.85 3.6-4.96 6.73-4.96z'/>"
    "</svg>"_L1;

// The look comes from the window's style sheet through the object name.
QPushButton *makeProviderButton(const QString &text, QWidget *parent, int minimumHeight,
                                const QString &objectName, const QPixmap &mark, int markSize)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(objectName);
    button->setCursor(Qt::PointingHandCursor);
    button->setMinimumHeight(minimumHeight);
    setIconBesideText(button, QIcon(mark), markSize);
    return button;
}

QPixmap scaledResource(const QString &path, int size, double dpr)
{
    const int pixels = int(size * dpr);
    // The aspect ratio is kept within the square: at size 40 and ratio 2, a picture of 200 x 100
    // becomes 80 x 40 pixels, not 80 x 80.
    QPixmap pixmap = QPixmap::fromImage(readPngFile(path)).scaled(pixels, pixels, Qt::KeepAspectRatio,
                                          Qt::SmoothTransformation);
    pixmap.setDevicePixelRatio(dpr);
    return pixmap;
}

} // namespace

QPushButton *makeGoogleButton(const QString &text, QWidget *parent, int minimumHeight)
{
    // The mark is 18 logical pixels, rendered at ratio 2 as 36, and the same 18 is passed as the
    // icon size; the two must change together.
    return makeProviderButton(text, parent, minimumHeight, u"halvoranGoogle"_s,
                              googleMarkPixmap(18, 2.0), 18);
}

QPushButton *makeDiscordButton(const QString &text, QWidget *parent, int minimumHeight)
{
    return makeProviderButton(text, parent, minimumHeight, u"halvoranDiscordBtn"_s,
                              discordLogoPixmap(16, discordGlyphColor, 2.0), 16);
}

QPixmap googleMarkPixmap(int size, double dpr)
{
    const int pixels = int(size * dpr);
    QPixmap pixmap(pixels, pixels);
    // A new pixmap's content is undefined, and the mark does not cover all of it.
    pixmap.fill(Qt::transparent);
    QSvgRenderer renderer(QByteArray(googleMarkSvg.data(), googleMarkSvg.size()));
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter, QRectF(0, 0, pixels, pixels));
    painter.end();
    pixmap.setDevicePixelRatio(dpr);
    return pixmap;
}

QPixmap halvoranAvatarPixmap(int size, double dpr)
{
    return scaledResource(u":/halvoran/halvoran-avatar.png"_s, size, dpr);
}

QPixmap halvoranCoinPixmap(int size, double dpr)
{
    return scaledResource(u":/halvoran/halvoran-coin.png"_s, size, dpr);
}

QPixmap makeWalletAvatar(const QImage &image, const QString &letter)
{
    // Everything below is in device pixels: 80 of them at the final ratio of 2 make an avatar of
    // 40 logical pixels.
    QPixmap pixmap(80, 80);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath circle;
    // The picture spans 3 to 77 while the ring drawn last covers 0 to 4 and 76 to 80, so it
    // reaches one pixel under the ring and no gap shows between them.
    circle.addEllipse(QRectF(3, 3, 74, 74));
    painter.setClipPath(circle);
    if (image.isNull()) {
        QLinearGradient fill(0, 0, 80, 80);
        fill.setColorAt(0, avatarFillTopColor);
        fill.setColorAt(1, avatarFillBottomColor);
        painter.fillRect(QRect(0, 0, 80, 80), fill);
        QFont font = painter.font();
        font.setPixelSize(33);
        font.setWeight(QFont::Bold);
        painter.setFont(font);
        painter.setPen(Qt::white);
        // An empty letter leaves the plain gradient.
        painter.drawText(QRect(0, 0, 80, 80), Qt::AlignCenter, letter);
    } else {
        // Scaled until the shorter side is 74: an image of 100 x 200 becomes 74 x 148, and the
        // middle square then starts at y 37.
        const QImage cover =
            image.scaled(74, 74, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
        // The middle of the cover: squeezing all of it into the circle would distort the face.
        const QRect middle((cover.width() - 74) / 2, (cover.height() - 74) / 2, 74, 74);
        painter.drawImage(QRectF(3, 3, 74, 74), cover, middle);
    }
    // The ring lies mostly outside the clip circle and would be cut away with the clip still on.
    painter.setClipping(false);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(accentLightColor, 4));
    painter.drawEllipse(QRectF(2, 2, 76, 76));
    painter.end();
    pixmap.setDevicePixelRatio(2);
    return pixmap;
}

// Builds a frame with the mark at its left end and returns the frame with its row, so that the
// caller can add the content after the mark.
NotePanel makeNotePanel(QWidget *parent, const QString &objectName, const QPixmap &mark,
                        Qt::Alignment markAlignment, const QMargins &margins, int spacing)
{
    auto *frame = new QFrame(parent);
    frame->setObjectName(objectName);
    auto *row = new QHBoxLayout(frame);
    row->setContentsMargins(margins);
    row->setSpacing(spacing);
    auto *markLabel = new QLabel(frame);
    // The logical size, not the pixel size: a mark of 36 pixels at ratio 2 needs a label of 18 x
    // 18.
    markLabel->setFixedSize(mark.deviceIndependentSize().toSize());
    markLabel->setPixmap(mark);
    row->addWidget(markLabel, 0, markAlignment);
    return {frame, row};
}
