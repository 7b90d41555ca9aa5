/*
 * Checks the messages of a web sign-in and the rule that decides whether the address for
 * confirming a code may be shown as a link. Expected addresses and texts are built from
 * makerWebSiteDomain(), so they follow the domain the program uses. The rule also depends on the
 * environment variable HALVORAN_STORE_API, which is why init() gives every test and every data row
 * a new TestEnvironment with the overrides unset.
 */
#include "TestEnvironment.h"
#include "ui/logic/HalvoranSignInMessages.h"

#include <QTest>

using namespace Qt::StringLiterals;

class HalvoranSignInMessagesTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void trustedVerifyUrl_data();
    void trustedVerifyUrl();
    void codeMessageEscapesTheStoreText();
    void untrustedVerifyUrlIsNoLink();
    void openingAndFailureMessages();

private:
    std::unique_ptr<TestEnvironment> m_environment;
};

void HalvoranSignInMessagesTest::init()
{
    // Runs before each data row too, so the override set for one row of trustedVerifyUrl() does
    // not reach the next.
    m_environment = std::make_unique<TestEnvironment>();
    m_environment->unset("HALVORAN_STORE_API");
    m_environment->unset("HALVORAN_SERVICES_BASE");
}

// A link the player is told to trust must lead to the maker's site, never to a look-alike.
void HalvoranSignInMessagesTest::trustedVerifyUrl_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("overridden");
    QTest::addColumn<bool>("trusted");
    const QString domain = makerWebSiteDomain();
    QTest::newRow("https on the domain") << u"https://%1/link?c=1"_s.arg(domain) << false << true;
    QTest::newRow("https on a subdomain") << u"https://www.%1/link"_s.arg(domain) << false << true;
    // Host names ignore case, so this is the same site as in the first row.
    QTest::newRow("upper-case host") << u"https://%1/link"_s.arg(domain.toUpper()) << false
                                     << true;
    QTest::newRow("http on the domain") << u"http://%1/link"_s.arg(domain) << false << false;
    // The domain has to be the end of the host, not its start.
    QTest::newRow("domain as a prefix") << u"https://%1.evil.example/"_s.arg(domain) << false
                                        << false;
    // The host does end with the domain's text, but no dot separates the two, so it is another
    // domain and not a subdomain.
    QTest::newRow("domain glued on") << u"https://evil%1/"_s.arg(domain) << false << false;
    // What stands before the "@" is user info; the host is evil.example.
    QTest::newRow("user info") << u"https://%1@evil.example/"_s.arg(domain) << false << false;
    QTest::newRow("script") << u"javascript:alert(1)"_s << false << false;
    QTest::newRow("loopback without override") << u"http://127.0.0.1:8080/link"_s << false
                                               << false;
    // The override admits plain http on loopback, and the port need not match: 8080 here, 9 in the
    // variable. The next row shows that other hosts stay refused.
    QTest::newRow("loopback with override") << u"http://127.0.0.1:8080/link"_s << true << true;
    QTest::newRow("other host with override") << u"http://10.0.0.2/link"_s << true << false;
}

void HalvoranSignInMessagesTest::trustedVerifyUrl()
{
    QFETCH(QString, url);
    QFETCH(bool, overridden);
    QFETCH(bool, trusted);
    if (overridden)
        m_environment->set("HALVORAN_STORE_API", "http://127.0.0.1:9/api/stripe");
    QCOMPARE(isTrustedVerifyUrl(QUrl(url)), trusted);
}

// Markup from the store must show as text and must not leave the link's attribute.
void HalvoranSignInMessagesTest::codeMessageEscapesTheStoreText()
{
    // The link's href is quoted with apostrophes, so a raw one in the address would end the
    // attribute early.
    const QString verify = u"https://%1/link?x='onmouseover='1"_s.arg(makerWebSiteDomain());
    const QString html = webSignInCodeMessage(u"<b>AB'CD</b>"_s, verify);
    QVERIFY(html.contains(u"&lt;b&gt;AB&#39;CD&lt;/b&gt;"_s));
    QVERIFY(!html.contains(u"<b>AB"_s));
    QVERIFY(html.contains(
        u"<a href='https://%1/link?x=&#39;onmouseover=&#39;1'"_s.arg(makerWebSiteDomain())));
    // Escaping applies to the inserted values only; the message's own markup has to survive.
    QVERIFY(html.contains(u"press <b>Link launcher</b>"_s));

    // A code that looks like a placeholder is not substituted again.
    QVERIFY(webSignInCodeMessage(u"%2"_s, verify).contains(u">%2</div>"_s));
}

void HalvoranSignInMessagesTest::untrustedVerifyUrlIsNoLink()
{
    const QString html = webSignInCodeMessage(u"ABCD-1234"_s, u"https://evil.example/link"_s);
    QVERIFY(html.contains(u"ABCD-1234"_s));
    QVERIFY(!html.contains(u"<a "_s));
    QVERIFY(!html.contains(u"evil"_s));
    // Without a link the message names the site by its domain and leaves out the whole address it
    // was given.
    QVERIFY(html.contains(u"matches on %1 and press"_s.arg(makerWebSiteDomain())));
}

void HalvoranSignInMessagesTest::openingAndFailureMessages()
{
    const QString domain = makerWebSiteDomain();
    QCOMPARE(webSignInOpeningMessage(QString()), u"Opening %1…"_s.arg(domain));
    // "discord" gets the same line as no provider at all; "email" below has its own, because a
    // code is sent.
    QCOMPARE(webSignInOpeningMessage(u"discord"_s), u"Opening %1…"_s.arg(domain));
    QCOMPARE(webSignInOpeningMessage(u"email"_s),
             u"Opening %1 to email you a sign-in code…"_s.arg(domain));
    QCOMPARE(webSignInFailedMessage(u"Bad <code> & 'more'"_s),
             u"Bad &lt;code&gt; &amp; &#39;more&#39;"_s);
}

QTEST_GUILESS_MAIN(HalvoranSignInMessagesTest)
#include "tst_halvoransigninmessages.moc"
