// What a failed Microsoft sign-in says: the chain's own texts as they are, the network layer's
// wording turned into a sentence the chip and the toast keep.
#include "ui/logic/SignInFailure.h"
#include "ui/logic/StatusRules.h"

#include <QTest>

using namespace Qt::StringLiterals;

class SignInFailureTest : public QObject
{
    Q_OBJECT

private slots:
    void failureIsSaid_data()
    {
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("said");
        const QString serviceFailed =
            u"Microsoft sign-in failed: the sign-in service had a problem. Try again in a moment."_s;
        QTest::newRow("no reason") << QString() << u"Sign-in cancelled"_s;
        QTest::newRow("player's words kept")
            << u"The player declined the sign-in."_s << u"The player declined the sign-in."_s;
        QTest::newRow("server error")
            << u"Error transferring http://127.0.0.1:4321/authentication/login_with_xbox - "
               u"server replied: Service Unavailable"_s
            << serviceFailed;
        QTest::newRow("server error without an address")
            << u"server replied: Bad Gateway"_s << serviceFailed;
        QTest::newRow("no connection")
            << u"Error transferring https://login.example/token - Connection refused"_s
            << u"Microsoft sign-in failed: couldn't reach the sign-in service. Check your "
               u"connection and try again."_s;
    }

    // Catches a failure text the status chip would clear or the toast would blank out.
    void failureIsSaid()
    {
        QFETCH(QString, error);
        QFETCH(QString, said);
        const QString text = signInFailureText(error);
        QCOMPARE(text, said);
        QVERIFY(!statusTextClearsStatus(text));
        QVERIFY(!toastNeedsGenericText(text));
    }
};

QTEST_MAIN(SignInFailureTest)
#include "tst_signinfailure.moc"
