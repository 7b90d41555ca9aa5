// Answers to the window's modal dialogs, given from inside the dialog's own event loop.
#include "LogCapture.h"
#include "selftest/DialogAnswerer.h"
#include "selftest/EventLoopWait.h"
#include "selftest/ShotRun.h"

#include <QDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// A dialog with two labels and the given buttons; clicking one records its text and accepts.
struct TestDialog {
    explicit TestDialog(const QStringList &buttonTexts)
    {
        dialog.setWindowTitle(u"Delete \"Survival\"?"_s);
        auto *layout = new QHBoxLayout(&dialog);
        layout->addWidget(new QLabel(u"Delete"_s, &dialog));
        layout->addWidget(new QLabel(u"Survival"_s, &dialog));
        for (const QString &text : buttonTexts) {
            auto *button = new QPushButton(text, &dialog);
            QObject::connect(button, &QPushButton::clicked, &dialog, [this, text] {
                clicked = text;
                dialog.accept();
            });
            layout->addWidget(button);
        }
    }

    QDialog dialog;
    QString clicked;
};

} // namespace

class DialogAnswererTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void pressesTheMatchingButtonOrRejects_data()
    {
        QTest::addColumn<QStringList>("buttons");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("clicked"); // empty: rejected
        QTest::newRow("plain") << QStringList{u"Delete"_s, u"Cancel"_s} << u"Cancel"_s
                               << u"Cancel"_s;
        QTest::newRow("mnemonic and capitals") << QStringList{u"&DELETE"_s, u"Cancel"_s}
                                               << u"Delete"_s << u"&DELETE"_s;
        QTest::newRow("no such button") << QStringList{u"Delete"_s, u"Cancel"_s} << u"OK"_s
                                        << QString();
    }

    void pressesTheMatchingButtonOrRejects()
    {
        QFETCH(QStringList, buttons);
        QFETCH(QString, answer);
        QFETCH(QString, clicked);
        QTemporaryDir folder;
        ShotRun shots(folder.path());
        DialogAnswerer answerer(shots);
        TestDialog test(buttons);
        DialogAnswerer::Answer request(answer, u"dialog.png"_s);
        const LogCapture log;

        answerer.answerSoon(request, 50);
        const int result = test.dialog.exec();

        QCOMPARE(test.clicked, clicked);
        QCOMPARE(result, clicked.isEmpty() ? QDialog::Rejected : QDialog::Accepted);
        QVERIFY(request.found);
        QCOMPARE(request.title, u"Delete \"Survival\"?"_s);
        QCOMPARE(request.labelTexts, u"Delete Survival "_s);
        // The dialog's picture is saved quietly: result lines belong to the test's own pictures.
        QVERIFY(!QImage(folder.filePath(u"dialog.png"_s)).isNull());
        QVERIFY(log.lines().filter(u"MOCK"_s).isEmpty());
    }

    // About four seconds of looks, then none: a dialog that comes later is left to its caller.
    void looksAreBounded()
    {
        ShotRun shots{QString()};
        DialogAnswerer answerer(shots);
        DialogAnswerer::Answer request(u"Delete"_s);
        answerer.answerSoon(request, 0);
        QVERIFY(!waitUntil([&request] { return request.found; }, 4600));

        TestDialog late({u"Delete"_s});
        late.dialog.show();
        mockWait(400);
        QVERIFY(late.dialog.isVisible());
        QVERIFY(!request.found);
    }

    // Catches a look that outlives its answerer and writes into an answer already gone.
    void pendingLooksDieWithTheAnswerer()
    {
        ShotRun shots{QString()};
        auto request = std::make_unique<DialogAnswerer::Answer>(u"Delete"_s);
        {
            DialogAnswerer answerer(shots);
            answerer.answerSoon(*request, 100);
        }
        request.reset();
        TestDialog test({u"Delete"_s});
        test.dialog.show();
        mockWait(400);
        QVERIFY(test.dialog.isVisible());
    }
};

QTEST_MAIN(DialogAnswererTest)
#include "tst_dialoganswerer.moc"
