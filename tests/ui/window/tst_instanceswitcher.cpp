// The Play button's instance switcher with as many instances as a collector keeps.
#include "WindowFixture.h"
#include "core/Instances.h"
#include "ui/widgets/HoverRow.h"
#include "ui/widgets/InstanceIconView.h"
#include "ui/widgets/InstancePopup.h"
#include "ui/widgets/LazyRowList.h"
#include "ui/window/HomeWindow.h"

#include <QPointer>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

constexpr int ownInstances = 500;

InstancePopup *openSwitcher(HomeWindow &window)
{
    window.showInstanceSwitcher();
    // The pop-up classes carry no meta-object of their own, so they are told apart by type.
    for (QWidget *widget : window.findChildren<QWidget *>())
        if (auto *popup = dynamic_cast<InstancePopup *>(widget); popup && popup->isVisible())
            return popup;
    return nullptr;
}

} // namespace

class InstanceSwitcherTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Every instance is listed once, in the listing's order, with only the selected one marked;
    // the pop-up opens at the selected one with its icon drawn.
    void listsEveryInstanceOnceInOrder()
    {
        WindowFixture fixture;
        for (int i = 0; i < ownInstances; ++i)
            makeOwnInstance(u"Pack %1"_s.arg(i, 3, 10, QChar(u'0')));
        const QList<Instances::Info> listed = Instances::list();
        QCOMPARE(listed.size(), ownInstances + 1);
        HomeWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const int selected = 321;
        window.selectInstance(listed.at(selected).id, false);

        QPointer<InstancePopup> popup = openSwitcher(window);
        QVERIFY(popup);
        QVERIFY(QTest::qWaitForWindowExposed(popup));
        QVERIFY(popup);
        HoverRow *current = popup->rowOf(selected);
        QVERIFY(current);
        auto *icon = current->findChild<InstanceIconView *>();
        QVERIFY(icon);
        QTRY_VERIFY(icon->isRendered());

        for (int i = 0; i < listed.size(); ++i) {
            popup->scrollToEntry(i);
            HoverRow *row = popup->rowOf(i);
            QVERIFY2(row, qPrintable(QString::number(i)));
            QCOMPARE(row->accessibleName(), listed.at(i).name);
            QCOMPARE(row->selected, i == selected);
        }
        int madeRows = 0;
        for (QWidget *widget : popup->list()->widget()->findChildren<QWidget *>())
            madeRows += dynamic_cast<HoverRow *>(widget) ? 1 : 0;
        QCOMPARE(madeRows, listed.size());
        popup->close();
    }
};

QTEST_MAIN(InstanceSwitcherTest)
#include "tst_instanceswitcher.moc"
