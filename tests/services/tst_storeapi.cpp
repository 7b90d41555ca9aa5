// Where the store requests and the store page go, and which server addresses the browser opens.
#include "TestEnvironment.h"
#include "services/StoreApi.h"

#include <QTest>

using namespace Qt::StringLiterals;

// Checks the store addresses as pure functions of two environment variables, without any network.
// base() sets the variables for a row and compares the API base, the page derived from it and the
// override flag, which have to agree: a refused override brings back both built-in addresses and a
// false flag. openable() then tests which addresses may go to the browser, with and without an
// override in force.
class StoreApiTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Catches an override that would hand the store token to a plain-http or foreign address,
    // and a store page cut from a base that does not end with the API path.
    void base_data()
    {
        // For both variables a null array means "leave it unset", while an empty one means "set it
        // to nothing".
        QTest::addColumn<QByteArray>("servicesBase");
        QTest::addColumn<QByteArray>("storeApi");
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("page");
        QTest::addColumn<bool>("overridden");
        const QString builtin = u"https://quennith.net/api/stripe"_s;
        const QString builtinPage = u"https://quennith.net/store/"_s;
        QTest::newRow("built in") << QByteArray() << QByteArray() << builtin << builtinPage
                                  << false;
        // Set but empty must behave like unset, and must not count as an override.
        QTest::newRow("empty override")
            << QByteArray() << QByteArray("") << builtin << builtinPage << false;
        // The services base names only the server: /api/stripe and /store/ are both appended to
        // it.
        QTest::newRow("services base")
            << QByteArray("http://127.0.0.1:4000") << QByteArray()
            << u"http://127.0.0.1:4000/api/stripe"_s << u"http://127.0.0.1:4000/store/"_s << true;
        // The base keeps its trailing slash, and the page must still come out as /store/ at the
        // root, without a doubled or leftover path.
        QTest::newRow("https override kept unchanged")
            << QByteArray() << QByteArray("https://staging.example/api/stripe/")
            << u"https://staging.example/api/stripe/"_s << u"https://staging.example/store/"_s
            << true;
        QTest::newRow("loopback http override")
            << QByteArray() << QByteArray("http://localhost:5000/api/stripe")
            << u"http://localhost:5000/api/stripe"_s << u"http://localhost:5000/store/"_s << true;
        // There is no /api/stripe to cut off here, so the page is built from the server's root and
        // not from /v2.
        QTest::newRow("override with another path")
            << QByteArray() << QByteArray("https://staging.example/v2")
            << u"https://staging.example/v2"_s << u"https://staging.example/store/"_s << true;
        // The ports tell the two apart: 5000 comes from the store variable, 4000 from the services
        // base.
        QTest::newRow("override wins over services base")
            << QByteArray("http://127.0.0.1:4000") << QByteArray("http://127.0.0.1:5000/api/stripe")
            << u"http://127.0.0.1:5000/api/stripe"_s << u"http://127.0.0.1:5000/store/"_s << true;
        // Plain http is accepted for loopback only; elsewhere the whole override is dropped, page
        // included.
        QTest::newRow("plain http elsewhere refused")
            << QByteArray() << QByteArray("http://store.example/api/stripe") << builtin
            << builtinPage << false;
        QTest::newRow("other scheme refused")
            << QByteArray() << QByteArray("file:///tmp/x") << builtin << builtinPage << false;
        QTest::newRow("user info refused")
            << QByteArray() << QByteArray("https://user:pw@store.example/api/stripe") << builtin
            << builtinPage << false;
    }
    void base()
    {
        QFETCH(QByteArray, servicesBase);
        QFETCH(QByteArray, storeApi);
        TestEnvironment environment;
        // Tests for null and not for empty; otherwise the "empty override" row would never set its
        // variable and would merely repeat "built in".
        if (!servicesBase.isNull())
            environment.set("HALVORAN_SERVICES_BASE", servicesBase);
        if (!storeApi.isNull())
            environment.set("HALVORAN_STORE_API", storeApi);
        // QTEST compares with the current row's value in the named column, so the expected values
        // need no QFETCH.
        QTEST(storeApiBase(), "base");
        QTEST(storePageUrl(), "page");
        QTEST(storeEndpointOverridden(), "overridden");
    }

    // Catches a server-supplied page opening over plain http, or on another machine, or with a
    // scheme that starts a program.
    void openable_data()
    {
        QTest::addColumn<bool>("override");
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("openable");
        QTest::newRow("https") << false << u"https://quennith.net/device?c=1"_s << true;
        // An override widens the rule to loopback only, so plain http to another host stays
        // refused even with one set.
        QTest::newRow("http elsewhere") << true << u"http://quennith.net/device"_s << false;
        // The same address as in the next row: only the override decides whether the browser may
        // open it.
        QTest::newRow("loopback without override")
            << false << u"http://127.0.0.1:9/device"_s << false;
        QTest::newRow("loopback under override") << true << u"http://127.0.0.1:9/device"_s << true;
        QTest::newRow("file") << true << u"file:///etc/passwd"_s << false;
        QTest::newRow("javascript") << true << u"javascript:alert(1)"_s << false;
        QTest::newRow("empty") << true << QString() << false;
    }
    void openable()
    {
        // A legal variable name: override is special in C++ only after a member function's
        // declarator.
        QFETCH(bool, override);
        QFETCH(QString, url);
        TestEnvironment environment;
        // A loopback address over http, so it is one of the overrides that base() shows being
        // accepted.
        if (override)
            environment.set("HALVORAN_STORE_API", "http://127.0.0.1:9/api/stripe");
        QTEST(isOpenableStoreUrl(QUrl(url)), "openable");
    }
};

QTEST_GUILESS_MAIN(StoreApiTest)
#include "tst_storeapi.moc"
