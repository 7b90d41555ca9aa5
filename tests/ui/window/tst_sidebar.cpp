// The sidebar on its own: every button of it asks for its page, the logo for home and the rail's
// more button for the Library, and the page buttons are kept under the page they ask for.
#include "ui/window/InstanceRail.h"
#include "ui/window/PageKeys.h"
#include "ui/window/Sidebar.h"

#include <QAbstractButton>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;

// Each data row builds a new rail and sidebar, looks up one button, clicks it and checks which
// pages reached the showPage callback. The callback only appends to a list, so no window or page
// is needed. A second check compares the clicked button with the entry that pageButtons() holds
// for the same page.
class SidebarTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void buttonsAskForTheirPage_data()
    {
        QTest::addColumn<QString>("tooltip");
        QTest::addColumn<QString>("page");
        QTest::addColumn<bool>("pageButton"); // kept among the page buttons
        QTest::newRow("logo") << u"Halvoran Client"_s << QString(PageKey::home) << false;
        QTest::newRow("home") << u"Home"_s << QString(PageKey::home) << true;
        QTest::newRow("library") << u"Library"_s << QString(PageKey::library) << true;
        QTest::newRow("browse") << u"Browse Modrinth"_s << QString(PageKey::browse) << true;
        QTest::newRow("accounts") << u"Accounts & skin"_s << QString(PageKey::accounts) << true;
        QTest::newRow("console") << u"Console"_s << QString(PageKey::console) << true;
        QTest::newRow("new instance")
            << u"New instance"_s << QString(PageKey::newInstance) << true;
        QTest::newRow("settings") << u"Settings"_s << QString(PageKey::settings) << true;
        // The empty tooltip is a marker: the test then finds the button by its object name
        // instead.
        QTest::newRow("more instances") << QString() << QString(PageKey::library) << false;
    }
    void buttonsAskForTheirPage()
    {
        QFETCH(QString, tooltip);
        QFETCH(QString, page);
        QFETCH(bool, pageButton);
        InstanceRail rail([] { return QString(); }, [](const QString &) { return false; },
                          nullptr);
        QStringList asked;
        // The bar is declared after the rail and the list it refers to, so it is destroyed before
        // them.
        Sidebar bar({.showPage = [&asked](const QString &shown) { asked.append(shown); }}, rail,
                    nullptr);
        QAbstractButton *button = nullptr;
        if (tooltip.isEmpty()) {
            button = bar.findChild<QPushButton *>(u"halvoranRailMore"_s);
        } else {
            for (QAbstractButton *candidate : bar.findChildren<QAbstractButton *>()) {
                if (candidate->toolTip() == tooltip) {
                    // The search goes on after a match, so a second button with the same tooltip
                    // fails here instead of being passed over.
                    QVERIFY2(!button, "two buttons share the tooltip");
                    button = candidate;
                }
            }
        }
        QVERIFY(button);

        button->click();
        // Comparing the whole list also fails a click that asks twice or not at all.
        QCOMPARE(asked, QStringList{page});
        // The logo and Home both ask for home, so the entry under that key must be the Home
        // button: the logo's row expects false, Home's expects true.
        QCOMPARE(bar.pageButtons().value(page) == button, pageButton);
    }
};

QTEST_MAIN(SidebarTest)
#include "tst_sidebar.moc"
