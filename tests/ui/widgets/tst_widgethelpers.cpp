/*
 * Checks the small helpers that widgets are built from: values animated towards a target, the
 * clearing of layouts, tinted glyphs, factories for buttons, badges and labels, and the style
 * sheet's text looks. Results are read where a user would meet them, in rendered pixels and in
 * resolved colours and fonts, or from the state of the animation. The animation tests let the
 * event loop run until a value arrives. The layout tests instead deliver selected kinds of posted
 * events by hand, because the order of a queued show and a deferred deletion is what they are
 * about.
 */
#include "TestEnvironment.h"
#include "ui/theme/Palette.h"
#include "ui/theme/StyleSheets.h"
#include "ui/widgets/AnimatedValue.h"
#include "ui/widgets/Badges.h"
#include "ui/widgets/BrandGlyphs.h"
#include "ui/widgets/LayoutHelpers.h"
#include "ui/widgets/WidgetFactories.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The animated value is a member, so it is destroyed before the QWidget base that setupAnimation
// was given.
class AnimatedWidget : public QWidget
{
public:
    AnimatedValue hover;
};

} // namespace

class WidgetHelpersTest : public QObject
{
    Q_OBJECT

private slots:
    void animateToKeepsARunToTheSameTarget();
    void animateToReversesFromTheCurrentValue();
    void animateToJumpsWhenAlreadyThere();
    void clearLayoutEmptiesNestedLayouts();
    void clearLayoutOutrunsTheQueuedShow();
    void discordGlyphTakesTheColour();
    void discordGlyphIsTransparentWithoutItsFile();
    void microsoftLogoSquares_data();
    void microsoftLogoSquares();
    void buttonIconColour_data();
    void buttonIconColour();
    void buttonIconStandsClearOfItsText();
    void badgesShowTextAsPlainText();
    void textLooksReachTheSheet_data();
    void textLooksReachTheSheet();
    void sheetFlagRestylesAShownWidget();

private:
    TestEnvironment m_environment; // icon cache of the button icons
};

void WidgetHelpersTest::animateToKeepsARunToTheSameTarget()
{
    // Long runs, so a busy machine cannot finish one between two checks.
    AnimatedWidget widget;
    setupAnimation(widget.hover, &widget, 3000, QEasingCurve::Linear);
    animateTo(widget.hover, 1);
    // On a linear run of 3000 ms, 0.02 is reached after about 60 ms. The run is then clearly under
    // way, with nearly all of it still ahead.
    QTRY_VERIFY(widget.hover.value > 0.02);
    const int elapsed = widget.hover.animation.currentTime();
    // Called again on every mouse move: the run goes on instead of starting over.
    animateTo(widget.hover, 1);
    // A restart would show in the next three checks: as a stopped run, as a time that fell back,
    // or as a start value moved from 0 to the current value.
    QCOMPARE(widget.hover.animation.state(), QAbstractAnimation::Running);
    QVERIFY(widget.hover.animation.currentTime() >= elapsed);
    QCOMPARE(widget.hover.animation.startValue().toDouble(), 0.0);
    // The run takes 3 s, which leaves a slow machine little room within the macro's default of 5
    // s, so the limit is raised.
    QTRY_COMPARE_WITH_TIMEOUT(widget.hover.value, 1.0, 20000);
}

void WidgetHelpersTest::animateToReversesFromTheCurrentValue()
{
    AnimatedWidget widget;
    setupAnimation(widget.hover, &widget, 3000, QEasingCurve::Linear);
    animateTo(widget.hover, 1);
    QTRY_VERIFY(widget.hover.value > 0.02);
    // No event loop runs between this line and the checks below, so the value cannot move on. The
    // new run must start from exactly this number and still be at time 0.
    const double current = widget.hover.value;
    animateTo(widget.hover, 0);
    // From where it was, over the full duration again.
    QCOMPARE(widget.hover.animation.startValue().toDouble(), current);
    QCOMPARE(widget.hover.animation.endValue().toDouble(), 0.0);
    QCOMPARE(widget.hover.animation.duration(), 3000);
    QCOMPARE(widget.hover.animation.currentTime(), 0);
    QCOMPARE(widget.hover.animation.state(), QAbstractAnimation::Running);
    QTRY_COMPARE_WITH_TIMEOUT(widget.hover.value, 0.0, 20000);
}

void WidgetHelpersTest::animateToJumpsWhenAlreadyThere()
{
    AnimatedWidget widget;
    setupAnimation(widget.hover, &widget, 3000, QEasingCurve::OutCubic);
    // Only 0.0005 short of the target, which counts as having arrived: the value is set to exactly
    // 1 and no run is started for a step nobody could see.
    widget.hover.value = 0.9995;
    animateTo(widget.hover, 1);
    QCOMPARE(widget.hover.value, 1.0);
    QCOMPARE(widget.hover.animation.state(), QAbstractAnimation::Stopped);
}

void WidgetHelpersTest::clearLayoutEmptiesNestedLayouts()
{
    QWidget host;
    auto *outer = new QVBoxLayout(&host);
    // The QPointers turn null when their objects are destroyed, which lets the test tell a deleted
    // object from one that is only detached. The labels start without a parent; the layouts hand
    // them to host.
    QPointer<QLabel> top = new QLabel(u"top"_s);
    outer->addWidget(top);
    QPointer<QHBoxLayout> row = new QHBoxLayout;
    outer->addLayout(row);
    QPointer<QLabel> inRow = new QLabel(u"row"_s);
    row->addWidget(inRow);
    row->addStretch();
    QPointer<QVBoxLayout> deeper = new QVBoxLayout;
    row->addLayout(deeper);
    QPointer<QLabel> deepest = new QLabel(u"deep"_s);
    deeper->addWidget(deepest);
    host.show();
    // Makes the later visibility checks mean something: the innermost label really was on screen
    // before the clearing.
    QVERIFY(deepest->isVisible());

    clearLayout(outer);
    QCOMPARE(outer->count(), 0);
    // Nested layouts are gone as soon as clearLayout returns, while the labels are still alive and
    // wait for their deferred deletion.
    QVERIFY(row.isNull());
    QVERIFY(deeper.isNull());
    for (const QPointer<QLabel> &label : {top, inRow, deepest}) {
        // Still alive, so whoever called clearLayout from one of these widgets' own signals would
        // not have it destroyed under them.
        QVERIFY(label);
        QVERIFY(!label->parent()); // off the screen at once
        QVERIFY(!label->isVisible());
    }
    // Delivers the pending deletions by event type. An ordinary processEvents() call does not
    // handle deferred deletes, so the labels would still exist afterwards.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(top.isNull());
    QVERIFY(inRow.isNull());
    QVERIFY(deepest.isNull());
}

// A widget added to a shown layout is shown by Qt on the next pass of the event loop. Cleared
// before that pass, it must not open as a window of its own while its deletion waits.
void WidgetHelpersTest::clearLayoutOutrunsTheQueuedShow()
{
    QWidget host;
    auto *layout = new QVBoxLayout(&host);
    // Shown before the label is added. Only then does the layout queue a show for the new widget,
    // which is the case under test.
    host.show();
    QPointer<QLabel> late = new QLabel(u"late"_s, &host);
    layout->addWidget(late);
    clearLayout(layout);
    // Delivers the queued calls, the show among them if it is still pending, but not the deletion.
    // The label is therefore alive at the moment when it could wrongly appear.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    // Without this check, a label that had already been deleted would make the test pass for the
    // wrong reason.
    QVERIFY(late);
    QVERIFY(!late->isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(late.isNull());
}

void WidgetHelpersTest::discordGlyphTakesTheColour()
{
    const QColor colour(0x12, 0xab, 0x34);
    const QPixmap glyph = discordLogoPixmap(24, colour, 2.0);
    // 24 at a pixel ratio of 2 makes 48 device pixels a side. The loops and the sample points
    // below count device pixels.
    QCOMPARE(glyph.size(), QSize(48, 48));
    QCOMPARE(glyph.devicePixelRatio(), 2.0);
    const QImage image = glyph.toImage();
    int opaque = 0;
    bool holes = false;
    for (int y = 0; y < 48; ++y) {
        for (int x = 0; x < 48; ++x) {
            const QRgb pixel = image.pixel(x, y);
            // Only fully opaque pixels are compared. On the smooth edges, storing the colour
            // multiplied by a partial alpha can round it off by a little.
            if (qAlpha(pixel) == 255) {
                QCOMPARE(QColor(pixel).rgb(), colour.rgb());
                ++opaque;
            }
        }
    }
    // The eyes are holes through the shape.
    holes = qAlpha(image.pixel(18, 23)) == 0 && qAlpha(image.pixel(30, 23)) == 0;
    // The picture has 48 * 48 = 2304 pixels. Asking for more than 500 opaque ones rules out an
    // empty or barely drawn glyph, which the colour check alone would let through.
    QVERIFY2(opaque > 500, qPrintable(QString::number(opaque)));
    QVERIFY(holes);
}

void WidgetHelpersTest::discordGlyphIsTransparentWithoutItsFile()
{
    // A file that is not there gives a picture of the full size, 20 * 2 = 40 pixels a side, with
    // nothing in it, so the caller's layout does not shift.
    const QImage image = tintedSvgPixmap(m_environment.path(u"missing.svg"_s), 20, Qt::white, 2.0).toImage();
    QCOMPARE(image.size(), QSize(40, 40));
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 40; ++x)
            QCOMPARE(qAlpha(image.pixel(x, y)), 0);
    }
}

void WidgetHelpersTest::microsoftLogoSquares_data()
{
    QTest::addColumn<QPoint>("pixel");
    QTest::addColumn<QColor>("expected");
    // 20 at ratio 2: squares of 18.4 pixels with a 3.2-pixel gap.
    QTest::newRow("top left") << QPoint(9, 9) << QColor(0xf2, 0x50, 0x22);
    QTest::newRow("top right") << QPoint(30, 9) << QColor(0x7f, 0xba, 0x00);
    QTest::newRow("bottom left") << QPoint(9, 30) << QColor(0x00, 0xa4, 0xef);
    QTest::newRow("bottom right") << QPoint(30, 30) << QColor(0xff, 0xb9, 0x00);
    // The gap runs from 18.4 to 21.6. Pixel 19 covers 19 to 20 and so lies wholly inside it,
    // untouched by the blended edges of the squares.
    QTest::newRow("gap") << QPoint(19, 19) << QColor(Qt::transparent);
}

void WidgetHelpersTest::microsoftLogoSquares()
{
    QFETCH(QPoint, pixel);
    QFETCH(QColor, expected);
    const QPixmap logo = microsoftLogoPixmap(20, 2.0);
    QCOMPARE(logo.size(), QSize(40, 40));
    QCOMPARE(logo.devicePixelRatio(), 2.0);
    const QImage image = logo.toImage().convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(image.pixel(pixel), expected.rgba());
}

// The first four rows differ only in the object name, so the icon's colour has to follow from that
// name. A name without a colour of its own gets the muted one, like the secondary button.
void WidgetHelpersTest::buttonIconColour_data()
{
    QTest::addColumn<QByteArray>("objectName");
    QTest::addColumn<QString>("icon");
    QTest::addColumn<QColor>("expected"); // invalid: no icon
    QTest::newRow("primary") << QByteArray("halvoranPrimary") << u"plus"_s << QColor(Qt::white);
    QTest::newRow("danger") << QByteArray("halvoranDanger") << u"plus"_s << QColor(255, 138, 138);
    QTest::newRow("secondary") << QByteArray("halvoranSecondary") << u"plus"_s << mutedTextColor;
    QTest::newRow("other name") << QByteArray("halvoranSomething") << u"plus"_s << mutedTextColor;
    QTest::newRow("no icon") << QByteArray("halvoranPrimary") << u""_s << QColor();
}

void WidgetHelpersTest::buttonIconColour()
{
    QFETCH(QByteArray, objectName);
    QFETCH(QString, icon);
    QFETCH(QColor, expected);
    QWidget parent;
    QPushButton *button = makeButton(u"Go"_s, objectName.constData(), &parent, icon, 30);
    QCOMPARE(button->parent(), &parent);
    QCOMPARE(button->objectName(), QString::fromLatin1(objectName));
    QCOMPARE(button->minimumHeight(), 30);
    QCOMPARE(button->cursor().shape(), Qt::PointingHandCursor);
    if (!expected.isValid()) {
        QVERIFY(button->icon().isNull());
        return;
    }
    QCOMPARE(button->iconSize().height(), 16);
    // At ratio 2 the 16 px icon is 32 pixels high, so row 16 runs through the middle of the plus,
    // where its bars cross and no edge is blended.
    const QImage image = button->icon().pixmap(button->iconSize(), 2.0).toImage();
    QCOMPARE(image.pixelColor(16, 16).rgb(), expected.rgb()); // the middle of the plus
}

// Catches an icon drawn right against its text: the columns between the icon's ink and the
// text's stay clear for a readable gap.
void WidgetHelpersTest::buttonIconStandsClearOfItsText()
{
    QWidget parent;
    // Black ground and white text make ink easy to tell: a pixel counts as ink when its grey value
    // is above 60, which leaves out the faintest edge pixels.
    parent.setStyleSheet(u"QPushButton { background: black; border: none; padding: 0 12px;"
                         u" color: white; }"_s);
    QPushButton *button = makeButton(u"Get coins"_s, "halvoranPrimary", &parent, u"plus"_s, 34);
    // No layout manages the button, so it has to be given its natural size before it is drawn.
    button->resize(button->sizeHint());
    QImage picture(button->size(), QImage::Format_RGB32);
    button->render(&picture);
    QList<bool> inked;
    // Reduces the picture to one flag per column, true where any pixel of the column has ink. The
    // inner loop stops at the first one found.
    for (int x = 0; x < picture.width(); ++x) {
        bool ink = false;
        for (int y = 0; y < picture.height() && !ink; ++y)
            ink = qGray(picture.pixel(x, y)) > 60;
        inked.append(ink);
    }
    const qsizetype iconStart = inked.indexOf(true);
    // The plus has a horizontal bar, so its columns form one unbroken run. iconEnd is the first
    // clear column after it: with ink in columns 12 to 25 and text from 32, the gap is 32 - 26 =
    // 6, just enough.
    const qsizetype iconEnd = inked.indexOf(false, iconStart);
    const qsizetype textStart = inked.indexOf(true, iconEnd);
    // A search that finds nothing gives -1, and each such case fails one of these comparisons
    // before the gap is computed.
    QVERIFY(iconStart >= 0 && iconEnd > iconStart && textStart > iconEnd);
    QVERIFY2(textStart - iconEnd >= 6, qPrintable(u"%1 px between icon and text"_s.arg(textStart - iconEnd)));
}

void WidgetHelpersTest::badgesShowTextAsPlainText()
{
    // A name from outside (a modpack title) must not render as markup.
    QWidget parent;
    QLabel *badge = makeBadge(u"<b>Pack</b>"_s, successColor, &parent, 30, QPixmap());
    QCOMPARE(badge->textFormat(), Qt::PlainText);
    QCOMPARE(badge->text(), u"<b>Pack</b>"_s);
    QLabel *section = makeSectionLabel(u"<i>Instances</i>"_s, &parent, "halvoranSection");
    QCOMPARE(section->textFormat(), Qt::PlainText);
    // Section labels are put in capitals, and the tags change along with the words because the
    // whole string is treated as text.
    QCOMPARE(section->text(), u"<I>INSTANCES</I>"_s);
}

// The colour and pixel size a label draws its text in.
QPair<QColor, int> shownLook(QLabel *label)
{
    // Applies the style sheet now. A label that has not been shown is otherwise not polished yet
    // and would report its default palette and font.
    label->ensurePolished();
    return {label->palette().color(QPalette::WindowText), label->font().pixelSize()};
}

// Some looks share colour and size and differ only in weight: item title and entry name are both
// white at 14 px, with 800 against 700, and row title and strong differ in the same way.
void WidgetHelpersTest::textLooksReachTheSheet_data()
{
    QTest::addColumn<TextLook>("look");
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<int>("pixelSize");
    QTest::addColumn<int>("weight");
    const QColor white(Qt::white);
    QTest::newRow("heading") << TextLook::Heading << white << 17 << 800;
    QTest::newRow("card title") << TextLook::CardTitle << white << 16 << 800;
    QTest::newRow("panel title") << TextLook::PanelTitle << white << 15 << 800;
    QTest::newRow("item title") << TextLook::ItemTitle << white << 14 << 800;
    QTest::newRow("entry name") << TextLook::EntryName << white << 14 << 700;
    QTest::newRow("row title") << TextLook::RowTitle << textColor << 13 << 700;
    QTest::newRow("strong") << TextLook::Strong << textColor << 13 << 600;
    QTest::newRow("quiet") << TextLook::Quiet << captionTextColor << 13 << 400;
    QTest::newRow("detail") << TextLook::Detail << mutedTextColor << 12 << 400;
    QTest::newRow("hint") << TextLook::Hint << captionTextColor << 12 << 400;
    QTest::newRow("caption") << TextLook::Caption << captionTextColor << 11 << 400;
    QTest::newRow("faint") << TextLook::Faint << dimTextColor << 11 << 400;
}

// Catches a look whose name the sheet does not know: its labels would fall back to the
// window's 13 px text colour without a word.
void WidgetHelpersTest::textLooksReachTheSheet()
{
    QFETCH(TextLook, look);
    QFETCH(QColor, colour);
    QFETCH(int, pixelSize);
    QFETCH(int, weight);
    QWidget window;
    // The label gets the sheet through its parent, so it has to be created inside this window to
    // be styled.
    window.setStyleSheet(homeStyleSheet());
    QLabel *label = makePlainLabel(u"<b>Survival</b>"_s, look, &window);
    QCOMPARE(label->textFormat(), Qt::PlainText);
    QCOMPARE(shownLook(label), qMakePair(colour, pixelSize));
    QCOMPARE(label->font().weight(), QFont::Weight(weight));
}

// Catches a flag that changes no colour once the widget is on screen: the sheet reads
// properties only when it polishes.
void WidgetHelpersTest::sheetFlagRestylesAShownWidget()
{
    QWidget window;
    // The added rule gives the flag a visible effect on this one label, chosen by its object name.
    window.setStyleSheet(homeStyleSheet() + u"QLabel#flagged[error=\"true\"] { color: #fca5a5; }"_s);
    auto *label = new QLabel(u"Couldn't save"_s, &window);
    label->setObjectName(u"flagged"_s);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QColor plain = shownLook(label).first;
    setSheetFlag(label, "error", true);
    // ensurePolished() in shownLook does nothing for a widget that is already polished, so the new
    // colour can only come from setSheetFlag having the sheet applied again.
    QCOMPARE(shownLook(label).first, errorTextColor);
    // The rule matches the value "true" alone, so with false it no longer applies and the colour
    // recorded before the flag must return.
    setSheetFlag(label, "error", false);
    QCOMPARE(shownLook(label).first, plain);
}

QTEST_MAIN(WidgetHelpersTest)
#include "tst_widgethelpers.moc"
