/*
 * Lets a test answer a dialog that blocks it. A call only schedules a look from the event loop, so
 * it must come before the code that opens the dialog; the dialog's own loop then runs the timer.
 * The answer is held by reference and must outlive the wait.
 */
#include "DialogAnswer.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

void whenOpen(DialogAnswer &answer, std::function<void(QWidget *)> act,
              QDeadlineTimer deadline = QDeadlineTimer(10000))
{
    QTimer::singleShot(20, qApp, [&answer, act, deadline] {
        QWidget *dialog = QApplication::activeModalWidget();
        if (!dialog) {
            // The same deadline is passed on, so the retries share ten seconds in total.
            if (!deadline.hasExpired())
                whenOpen(answer, act, deadline);
            return;
        }
        answer.seen = true;
        answer.title = dialog->windowTitle();
        QStringList texts;
        for (const QLabel *label : dialog->findChildren<QLabel *>())
            texts.append(label->text());
        answer.text = texts.join(u'\n');
        act(dialog);
    });
}

} // namespace

void clickWhenOpen(DialogAnswer &answer, const QString &buttonText)
{
    whenOpen(answer, [buttonText](QWidget *dialog) {
        for (QPushButton *button : dialog->findChildren<QPushButton *>()) {
            if (button->text().remove(u'&') == buttonText) {
                button->click();
                return;
            }
        }
        // Without a matching button the dialog is still dismissed, so the test does not hang in
        // it.
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
}

void escapeWhenOpen(DialogAnswer &answer)
{
    whenOpen(answer, [](QWidget *dialog) { QTest::keyClick(dialog, Qt::Key_Escape); });
}
