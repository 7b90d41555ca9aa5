#include "ui/logic/DebouncedSave.h"

#include <QElapsedTimer>
#include <QTest>

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

class DebouncedSaveTest : public QObject
{
    Q_OBJECT

private slots:
    // A burst of changes gives one save, a full pause after the last change.
    void aBurstSavesOnceAfterThePause()
    {
        int saves = 0;
        DebouncedSave save(350ms, [&saves](QString *) {
            ++saves;
            return true;
        });
        int reports = 0;
        save.onSaved = [&reports](bool ok, const QString &) { reports += ok ? 1 : 100; };
        QElapsedTimer sinceLast;
        for (int change = 0; change < 3; ++change) {
            save.schedule();
            sinceLast.start();
            // The gap between two changes of a drag: no save may come in it.
            QVERIFY(!QTest::qWaitFor([&saves] { return saves > 0; }, 100));
        }
        QTRY_COMPARE_WITH_TIMEOUT(saves, 1, 2000);
        QVERIFY(sinceLast.elapsed() >= 340);
        QVERIFY(!save.isPending());
        QVERIFY(!QTest::qWaitFor([&saves] { return saves > 1; }, 450));
        QCOMPARE(reports, 1);
    }

    // A flush writes a pending change at once and only once; with nothing pending it writes
    // nothing.
    void flushSavesWhatIsPendingNow()
    {
        int saves = 0;
        DebouncedSave save(10s, [&saves](QString *) {
            ++saves;
            return true;
        });
        save.flush();
        QCOMPARE(saves, 0);
        save.schedule();
        save.flush();
        QCOMPARE(saves, 1);
        QVERIFY(!save.isPending());
        save.flush();
        QCOMPARE(saves, 1);
    }

    // A failed write reaches the owner with its reason.
    void aFailureIsReported()
    {
        DebouncedSave save(1ms, [](QString *error) {
            *error = u"disk full"_s;
            return false;
        });
        QString told;
        bool reported = false;
        save.onSaved = [&](bool ok, const QString &error) {
            reported = true;
            told = ok ? QString() : error;
        };
        save.schedule();
        QTRY_VERIFY(reported);
        QCOMPARE(told, u"disk full"_s);
    }
};

QTEST_GUILESS_MAIN(DebouncedSaveTest)
#include "tst_debouncedsave.moc"
