/*
 * Builds search result cards from plain texts and checks what they show and how they answer
 * clicks. texts() supplies a record full of markup; a test alters the fields it cares about before
 * constructing the card, because the constructor takes the texts. Only the long title test shows
 * the card, since eliding and positions depend on a real layout with the style sheet applied.
 */
#include "ui/widgets/ResultCard.h"

#include "ui/theme/StyleSheets.h"
#include "ui/widgets/ElidingLabel.h"

#include <QHelpEvent>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTextDocument>
#include <QToolTip>

using namespace Qt::StringLiterals;

namespace {

// Title, author, description and the second chip carry tags, and the author a bare ampersand too,
// so text taken for markup would show up in any of them. The age is empty, so a card made from
// this unchanged has just two meta entries.
ResultCard::Texts texts()
{
    return {.title = u"<b>Sodium</b>"_s,
            .author = u"Jelly & <i>co</i>"_s,
            .description = u"<h1>Fast</h1>"_s,
            .chips = {u"Optimization"_s, u"<u>Tag</u>"_s},
            .downloads = u"1.2k"_s,
            .follows = u"56"_s,
            .age = QString()};
}

} // namespace

class ResultCardTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void projectTextsAreNeverMarkup();
    void aProjectWithoutAuthorHasNoByline();
    void aLongTitleIsCutWithTheBylineKept_data();
    void aLongTitleIsCutWithTheBylineKept();
    void installButtonStates_data();
    void installButtonStates();
    void everyMetaIconHasItsText_data();
    void everyMetaIconHasItsText();
    void clicksReachTheOwner();
};

// Titles, authors, descriptions and chips come from strangers on Modrinth.
void ResultCardTest::projectTextsAreNeverMarkup()
{
    ResultCard card(texts(), nullptr);
    QCOMPARE(card.titleLabel()->text(), u"<b>Sodium</b>"_s);
    QCOMPARE(card.bylineLabel()->text(), u"by Jelly & <i>co</i>"_s);
    // Labels are picked by their content, which covers the description and chips without needing
    // accessors for them. A QLabel left at its default format guesses from the text whether it is
    // HTML, hence the demand for PlainText.
    for (const QLabel *label : card.findChildren<QLabel *>()) {
        if (label->text().contains(u'<'))
            QCOMPARE(label->textFormat(), Qt::PlainText);
    }
}

// Modrinth leaves the author out of some hits: the title then stands alone.
void ResultCardTest::aProjectWithoutAuthorHasNoByline()
{
    ResultCard::Texts anonymous = texts();
    anonymous.author.clear();
    ResultCard card(anonymous, nullptr);
    QCOMPARE(card.bylineLabel(), nullptr);
    // Every label is searched, so a leftover byline is found wherever it sits. This works only
    // while no other string in texts() contains a lower-case "by".
    for (const QLabel *label : card.findChildren<QLabel *>())
        QVERIFY2(!label->text().contains(u"by"_s), qPrintable(label->text()));
}

void ResultCardTest::aLongTitleIsCutWithTheBylineKept_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("author");
    QTest::addColumn<bool>("titleCut");
    QTest::addColumn<bool>("bylineCut");
    const QString longTitle =
        u"An Extraordinarily Long <b>Project</b> Title That Keeps Going Past The Card"_s;
    // These expectations hold for the 760 pixel card of the test. The title gives way first:
    // beside the long title a 24 character author still fits whole, and only the 45 character one
    // is cut as well.
    QTest::newRow("short title") << u"Sodium"_s << u"jellysquid3"_s << false << false;
    QTest::newRow("long title") << longTitle << u"someone-with-a-long-name"_s << true << false;
    QTest::newRow("long title, no author") << longTitle << QString() << true << false;
    QTest::newRow("long title, very long author")
        << longTitle << u"someone-with-a-really-rather-long-name-indeed"_s << true << true;
}

// A title longer than the card ends in "…" and tells itself whole, as typed, in its tool tip,
// while the author stays readable beside it, inside the card.
void ResultCardTest::aLongTitleIsCutWithTheBylineKept()
{
    QFETCH(QString, title);
    QFETCH(QString, author);
    QFETCH(bool, titleCut);
    QFETCH(bool, bylineCut);
    ResultCard::Texts shown = texts();
    shown.title = title;
    shown.author = author;
    ResultCard card(shown, nullptr);
    card.setStyleSheet(homeStyleSheet()); // the title's size comes from the window's sheet
    card.resize(760, 124);
    card.show();
    QVERIFY(QTest::qWaitForWindowExposed(&card));
    // The cut or uncut expectations rest on this width, so a window that was given another size
    // fails here and not in a puzzling way further down.
    QCOMPARE(card.width(), 760);

    ElidingLabel *titleLabel = card.titleLabel();
    QCOMPARE(titleLabel->text(), title);
    QCOMPARE(titleLabel->textFormat(), Qt::PlainText);
    QCOMPARE(titleLabel->isElided(), titleCut);
    QVERIFY(titleLabel->width() > 0);
    QVERIFY(titleLabel->geometry().right() < card.installButton()->geometry().left());

    // Tool tips are shared by the whole application; one still open from elsewhere would spoil the
    // isVisible() checks below.
    QToolTip::hideText();
    const QPoint inside(2, titleLabel->height() / 2);
    QHelpEvent help(QEvent::ToolTip, inside, titleLabel->mapToGlobal(inside));
    // Sending the help event directly stands in for resting the mouse on the label, without the
    // delay.
    QApplication::sendEvent(titleLabel, &help);
    if (titleCut) {
        QTRY_VERIFY(QToolTip::isVisible());
        // The tip is read back as rich text. Were the title not escaped, its b tags would be
        // swallowed as formatting and the plain text would no longer equal the title.
        QTextDocument tip;
        tip.setHtml(QToolTip::text());
        QCOMPARE(tip.toPlainText(), title);
    } else {
        QVERIFY(!QToolTip::isVisible());
    }
    QToolTip::hideText();

    // Without an author bylineLabel() is null, so nothing below may run for that row.
    if (author.isEmpty())
        return;
    ElidingLabel *byline = card.bylineLabel();
    QVERIFY(byline->isVisible());
    QCOMPARE(byline->text(), u"by "_s + author);
    QVERIFY(byline->geometry().left() >= titleLabel->geometry().right());
    QVERIFY(byline->geometry().right() < card.installButton()->geometry().left());
    QCOMPARE(byline->isElided(), bylineCut);
    // Even a name too long for its room keeps a readable start.
    if (bylineCut)
        QVERIFY(byline->contentsRect().width() >= 150);
}

void ResultCardTest::installButtonStates_data()
{
    QTest::addColumn<ResultCard::Action>("action");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("enabled");
    using Action = ResultCard::Action;
    QTest::newRow("install") << Action::Install << u"Install"_s << true;
    // Of the three actions only this one disables the button, and the pointing hand has to go
    // along with it.
    QTest::newRow("installed") << Action::Installed << u"Installed"_s << false;
    QTest::newRow("modpack") << Action::CreateInstance << u"Create instance"_s << true;
}

void ResultCardTest::installButtonStates()
{
    QFETCH(ResultCard::Action, action);
    QFETCH(QString, text);
    QFETCH(bool, enabled);
    ResultCard card(texts(), nullptr);
    card.setAction(action);
    QPushButton *button = card.installButton();
    QCOMPARE(button->text(), text);
    QCOMPARE(button->isEnabled(), enabled);
    QCOMPARE(button->cursor().shape(), enabled ? Qt::PointingHandCursor : Qt::ArrowCursor);
    QVERIFY(!button->icon().isNull());
}

void ResultCardTest::everyMetaIconHasItsText_data()
{
    QTest::addColumn<QString>("age");
    QTest::addColumn<QStringList>("shown");
    QTest::newRow("dated") << u"3 days ago"_s << QStringList{u"1.2k"_s, u"56"_s, u"3 days ago"_s};
    QTest::newRow("no readable date") << QString() << QStringList{u"1.2k"_s, u"56"_s};
}

// Catches a bare clock drawn for a project whose date could not be read.
void ResultCardTest::everyMetaIconHasItsText()
{
    QFETCH(QString, age);
    QFETCH(QStringList, shown);
    ResultCard::Texts dated = texts();
    dated.age = age;
    ResultCard card(dated, nullptr);
    QStringList metaTexts;
    for (const QLabel *label : card.findChildren<QLabel *>(u"resultMeta"_s))
        metaTexts.append(label->text());
    // Comparing whole lists fixes the order as well: downloads, follows, then age. With no age two
    // texts remain, and the icon count below must drop from three to two with them.
    QCOMPARE(metaTexts, shown);
    QCOMPARE(card.findChildren<QLabel *>(u"resultMetaIcon"_s).size(), shown.size());
}

void ResultCardTest::clicksReachTheOwner()
{
    ResultCard card(texts(), nullptr);
    int pages = 0;
    int installs = 0;
    // Separate counters show that neither button sets off the other's callback: after one click on
    // each, both must stand at exactly 1.
    card.onOpenPage = [&pages] { ++pages; };
    card.onInstall = [&installs] { ++installs; };
    card.pageButton()->click();
    card.installButton()->click();
    QCOMPARE(pages, 1);
    QCOMPARE(installs, 1);
    // With the page unavailable a further click must not reach the callback, so the count stays at
    // 1.
    card.setPageAvailable(false);
    card.pageButton()->click();
    QCOMPARE(pages, 1);
}

QTEST_MAIN(ResultCardTest)
#include "tst_resultcard.moc"
