/*
 * Answers a modal dialog through a chain of single-shot timers. answerSoon() arms the first look;
 * a look that finds no dialog arms the next one, and a look that finds one fills in the caller's
 * Answer and closes the dialog. The timers fire inside the dialog's own event loop, while the code
 * that opened it is still blocked.
 */
#include "selftest/DialogAnswerer.h"

#include "selftest/EventLoopWait.h"
#include "selftest/ShotRun.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

constexpr int lastAttempt = 40; // 41 looks, about four seconds
constexpr int lookIntervalMs = 100;
constexpr int paintMs = 250;

QDialog *visibleDialog()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *dialog = qobject_cast<QDialog *>(widget); dialog && dialog->isVisible())
            return dialog;
    }
    return nullptr;
}

QString withoutMnemonics(const QString &text)
{
    return QString(text).remove(u'&');
}

} // namespace

DialogAnswerer::DialogAnswerer(ShotRun &shots)
    : m_shots(shots)
{
}

void DialogAnswerer::answerSoon(Answer &answer, int delayMs)
{
    QTimer::singleShot(delayMs, &m_looks, [this, &answer] { look(answer, 0); });
}

void DialogAnswerer::look(Answer &answer, int attempt)
{
    QDialog *dialog = visibleDialog();
    if (!dialog) {
        // Attempts run from 0 to 40, so the last look comes 40 x 100 ms = 4 s after the first and
        // arms no other.
        if (attempt < lastAttempt)
            QTimer::singleShot(lookIntervalMs, &m_looks,
                               [this, &answer, attempt] { look(answer, attempt + 1); });
        return;
    }
    answer.found = true;
    answer.title = dialog->windowTitle();
    answer.labelTexts.clear();
    for (const QLabel *label : dialog->findChildren<QLabel *>())
        answer.labelTexts += label->text() + u' ';
    // The dialog may be closed and deleted while the wait runs its event loop; the QPointer then
    // turns null.
    const QPointer<QDialog> shown(dialog);
    mockWait(paintMs);
    if (!shown)
        return;
    if (!answer.shotName.isEmpty())
        m_shots.write(shown->grab(), answer.shotName);
    for (QPushButton *button : shown->findChildren<QPushButton *>()) {
        if (withoutMnemonics(button->text()).compare(answer.answer, Qt::CaseInsensitive) == 0) {
            // The click may close the dialog, so the buttons are not touched after it.
            button->click();
            return;
        }
    }
    shown->reject();
}
