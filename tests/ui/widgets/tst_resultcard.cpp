#include "ui/widgets/ResultCard.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTextDocument>

using namespace Qt::StringLiterals;

namespace {

Pages::ResultCard::Texts texts()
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
    void installButtonStates_data();
    void installButtonStates();
    void clicksReachTheOwner();
};

// Titles, authors, descriptions and chips come from strangers on Modrinth.
void ResultCardTest::projectTextsAreNeverMarkup()
{
    Pages::ResultCard card(texts(), nullptr);
    const QString title = card.titleLabel()->text();
    QVERIFY(title.contains(u"&lt;b&gt;Sodium&lt;/b&gt;"_s));
    QVERIFY(title.contains(u"by Jelly &amp; &lt;i&gt;co&lt;/i&gt;"_s));
    for (const QLabel *label : card.findChildren<QLabel *>()) {
        if (label == card.titleLabel())
            continue;
        if (label->text().contains(u'<'))
            QCOMPARE(label->textFormat(), Qt::PlainText);
    }
}

// Modrinth leaves the author out of some hits: the title then stands alone.
void ResultCardTest::aProjectWithoutAuthorHasNoByline()
{
    Pages::ResultCard::Texts anonymous = texts();
    anonymous.author.clear();
    Pages::ResultCard card(anonymous, nullptr);
    QTextDocument shown;
    shown.setHtml(card.titleLabel()->text());
    QCOMPARE(shown.toPlainText(), u"<b>Sodium</b>"_s);
}

void ResultCardTest::installButtonStates_data()
{
    QTest::addColumn<Pages::ResultCard::Action>("action");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("enabled");
    using Action = Pages::ResultCard::Action;
    QTest::newRow("install") << Action::Install << u"Install"_s << true;
    QTest::newRow("installed") << Action::Installed << u"Installed"_s << false;
    QTest::newRow("modpack") << Action::CreateInstance << u"Create instance"_s << true;
}

void ResultCardTest::installButtonStates()
{
    QFETCH(Pages::ResultCard::Action, action);
    QFETCH(QString, text);
    QFETCH(bool, enabled);
    Pages::ResultCard card(texts(), nullptr);
    card.setAction(action);
    QPushButton *button = card.installButton();
    QCOMPARE(button->text(), text);
    QCOMPARE(button->isEnabled(), enabled);
    QCOMPARE(button->cursor().shape(), enabled ? Qt::PointingHandCursor : Qt::ArrowCursor);
    QVERIFY(!button->icon().isNull());
}

void ResultCardTest::clicksReachTheOwner()
{
    Pages::ResultCard card(texts(), nullptr);
    int pages = 0;
    int installs = 0;
    card.onOpenPage = [&pages] { ++pages; };
    card.onInstall = [&installs] { ++installs; };
    card.pageButton()->click();
    card.installButton()->click();
    QCOMPARE(pages, 1);
    QCOMPARE(installs, 1);
    card.setPageAvailable(false);
    card.pageButton()->click();
    QCOMPARE(pages, 1);
}

QTEST_MAIN(ResultCardTest)
#include "tst_resultcard.moc"
