// The launcher's stand-alone dialogs: each takes the dark look, and the game-closed dialog opens
// on its newest lines, each shown from its first character.
#include "ui/window/ChoiceDialog.h"
#include "ui/window/GameClosedDialog.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The dialog's own background, away from its controls.
QColor backgroundOf(QWidget *dialog)
{
    return dialog->grab().toImage().pixelColor(2, dialog->height() - 3);
}

} // namespace

class DialogLookTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Catches a dialog that took the toolkit's light default look: a dialog is a window of its
    // own and inherits neither the main window's palette nor its sheet.
    void dialogsAreDark_data()
    {
        QTest::addColumn<int>("which");
        QTest::newRow("game closed") << 0;
        QTest::newRow("question") << 1;
    }

    void dialogsAreDark()
    {
        QFETCH(int, which);
        QWidget owner;
        std::unique_ptr<QWidget> dialog;
        if (which == 0)
            dialog.reset(makeGameClosedDialog(&owner, {1, {u"a line"_s}, {}, {}}));
        else
            dialog.reset(makeQuestionBox(&owner, u"Remove account?"_s, u"Remove Alex from Halvoran?"_s));
        dialog->setAttribute(Qt::WA_DeleteOnClose, false);
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
        const QColor background = backgroundOf(dialog.get());
        QVERIFY2(background.lightness() < 40, qPrintable(background.name()));
    }

    // Catches "Keep playing" cut on both sides: the default button's text is drawn bold, wider
    // than the regular text the button measured itself by.
    void choiceButtonsFitTheirBoldText()
    {
        QWidget owner;
        QStringList cut;
        QTimer::singleShot(0, &owner, [&cut] {
            QDialog *dialog = nullptr;
            QTRY_VERIFY((dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget())));
            QVERIFY(QTest::qWaitForWindowExposed(dialog));
            for (QPushButton *button : dialog->findChildren<QPushButton *>()) {
                QFont bold = button->font();
                bold.setWeight(QFont::DemiBold);
                QStyleOptionButton option;
                option.initFrom(button);
                option.features = QStyleOptionButton::DefaultButton;
                const QRect room =
                    button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
                if (QFontMetrics(bold).horizontalAdvance(button->text()) > room.width())
                    cut.append(button->text());
            }
            dialog->reject();
        });
        showChoiceDialog(&owner, u"A game is running. Close it?"_s,
                         u"Minecraft is asked to close first, so it can save your world."_s,
                         {u"Close game"_s, u"Keep playing"_s},
                         {u"halvoranDanger"_s, u"halvoranSecondary"_s}, 1);
        QCOMPARE(cut, QStringList());
    }

    // Catches the toolkit's focus box drawn inside the keyboard focus ring: a button Tab reaches
    // looks as it did before the focus came to it.
    void choiceButtonsDrawNoFocusBox()
    {
        QWidget owner;
        bool same = false;
        QTimer::singleShot(0, &owner, [&same] {
            QDialog *dialog = nullptr;
            QTRY_VERIFY((dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget())));
            QVERIFY(QTest::qWaitForWindowActive(dialog));
            QPushButton *other = nullptr;
            for (QPushButton *button : dialog->findChildren<QPushButton *>())
                if (!button->hasFocus())
                    other = button;
            QVERIFY(other);
            const QImage unfocused = other->grab().toImage();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QTRY_VERIFY(other->hasFocus());
            QVERIFY(dialog->testAttribute(Qt::WA_KeyboardFocusChange));
            same = other->grab().toImage() == unfocused;
            dialog->reject();
        });
        showChoiceDialog(&owner, u"A game is running. Close it?"_s,
                         u"Minecraft is asked to close first, so it can save your world."_s,
                         {u"Close game"_s, u"Keep playing"_s},
                         {u"halvoranDanger"_s, u"halvoranSecondary"_s}, 1);
        QVERIFY(same);
    }

    // The question shows the theme's picture, not the toolkit's light "?".
    void questionShowsTheThemesPicture()
    {
        QWidget owner;
        const std::unique_ptr<QMessageBox> box(
            makeQuestionBox(&owner, u"Remove account?"_s, u"Remove Alex from Halvoran?"_s));
        QCOMPARE(box->icon(), QMessageBox::NoIcon);
        QVERIFY(!box->iconPixmap().isNull());
    }

    // Catches the caret moved to the very end before the dialog had its size: the view opened
    // scrolled sideways, every line missing its first characters.
    void gameLogOpensAtTheStartOfTheLastLines()
    {
        QWidget owner;
        GameClosedReport report;
        report.exitCode = 1;
        for (int i = 0; i < 60; ++i)
            report.tail.append(u"[12:00:%1] [Render thread/ERROR]: a long line that runs far beyond the width "
                               u"of the dialog so that the view has something to scroll sideways to"_s.arg(i));
        std::unique_ptr<QDialog> dialog(makeGameClosedDialog(&owner, report));
        dialog->setAttribute(Qt::WA_DeleteOnClose, false);
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
        auto *view = dialog->findChild<QPlainTextEdit *>();
        QVERIFY(view);
        QTRY_VERIFY(view->horizontalScrollBar()->maximum() > 0);
        QVERIFY(view->verticalScrollBar()->maximum() > 0);
        QCOMPARE(view->horizontalScrollBar()->value(), 0);
        QCOMPARE(view->verticalScrollBar()->value(), view->verticalScrollBar()->maximum());
    }
};

QTEST_MAIN(DialogLookTest)
#include "tst_dialoglook.moc"
