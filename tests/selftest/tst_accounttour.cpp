// The account tour's pictures, taken of a real window in the screenshot mode as the first tour
// hands it over: shown at 1200 x 760 on the home page.
#include "LogCapture.h"
#include "WindowFixture.h"
#include "selftest/AccountTour.h"
#include "ui/window/HalvoranAccountController.h"
#include "ui/window/HomeWindow.h"
#include "ui/window/pages/HalvoranAccountSheet.h"
#include "ui/window/pages/HomePage.h"
#include "ui/window/pages/HomeSideColumn.h"

#include <QFile>
#include <QImage>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QStringList pictures{u"01-sidebar-signed-out.png"_s,
                           u"01b-sidebar-signed-out-full-column.png"_s,
                           u"02-sidebar-signed-in.png"_s,
                           u"02b-sidebar-signed-in-full-column.png"_s,
                           u"03-signin-sheet.png"_s,
                           u"03b-signin-sheet-google-preview-notice.png"_s,
                           u"04-signup-sheet.png"_s};

} // namespace

class AccountTourTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void takesItsSevenPictures_data()
    {
        QTest::addColumn<bool>("withoutGoogleButton");
        QTest::addColumn<bool>("folderUsable");
        QTest::newRow("every picture") << false << true;
        QTest::newRow("a sheet without its Google button") << true << true;
        QTest::newRow("folder that cannot be made") << false << false;
    }

    void takesItsSevenPictures()
    {
        QFETCH(bool, withoutGoogleButton);
        QFETCH(bool, folderUsable);
        WindowFixture fixture;
        HomeWindow window;
        window.resize(1200, 760);
        window.show();
        if (withoutGoogleButton) {
            window.halvoranAccountController().showSheet(false);
            delete window.halvoranAccountController().sheet()->findChild<QPushButton *>(
                u"halvoranGoogle"_s);
        }
        QTemporaryDir root;
        QFile blocker(root.filePath(u"blocker"_s));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        const QString out = root.filePath(folderUsable ? u"shots/account"_s : u"blocker/x"_s);
        const LogCapture log;

        QCOMPARE(runAccountTour(window, out), folderUsable ? 0 : 1);

        const QStringList lines = log.lines().filter(QRegularExpression(u"^MOCK "_s));
        QCOMPARE(lines.size(), pictures.size());
        for (qsizetype i = 0; i < pictures.size(); ++i) {
            const QString path = out + u'/' + pictures.at(i);
            QVERIFY2(lines.at(i).startsWith((folderUsable ? u"MOCK OK "_s : u"MOCK FAIL "_s)
                                            + path + u" ("_s),
                     qPrintable(lines.at(i)));
            QCOMPARE(QImage(path).isNull(), !folderUsable);
        }
        // The tour leaves the card signed out and the sheet hidden.
        QVERIFY(!window.halvoranAccountController().cardState().signedIn);
        QVERIFY(!window.halvoranAccountController().sheet()->isVisible());
        if (!folderUsable)
            return;

        // The full column is twice its logical size, also what the window's height cuts off.
        // The tour ends signed out, as the first column picture was taken.
        const QSize column = window.homePage()->sideColumn()->widget()->size();
        QVERIFY(column.height() > window.homePage()->sideColumn()->viewport()->height());
        QCOMPARE(QImage(out + u'/' + pictures.at(1)).size(), column * 2);
        QVERIFY(QImage(out + u'/' + pictures.at(3)).height()
                > window.homePage()->sideColumn()->viewport()->height() * 2);
        QCOMPARE(QImage(out + u'/' + pictures.at(0)).size(), QSize(1200, 760));
        // Each picture shows a different state.
        for (qsizetype i = 1; i < pictures.size(); ++i) {
            if (withoutGoogleButton && pictures.at(i).startsWith(u"03b"_s))
                continue; // nothing was pressed, so nothing changed
            QVERIFY2(QImage(out + u'/' + pictures.at(i))
                         != QImage(out + u'/' + pictures.at(i - 1)),
                     qPrintable(pictures.at(i)));
        }
    }
};

QTEST_MAIN(AccountTourTest)
#include "tst_accounttour.moc"
