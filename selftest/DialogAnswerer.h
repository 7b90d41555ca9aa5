#pragma once

#include <QObject>
#include <QString>

class ShotRun;

// Answers the window's modal dialogs from inside their own event loop, the way a player would:
// a dialog blocks the click that opened it, so the answer is scheduled before the click. Looks
// still pending when the answerer is destroyed are dropped. GUI thread.
class DialogAnswerer
{
public:
    // What to do with the next dialog, and what was seen of it.
    struct Answer {
        explicit Answer(const QString &answer, const QString &shotName = {})
            : answer(answer)
            , shotName(shotName)
        {
        }

        QString answer;     // text of the button to press, "&" and letter case ignored
        QString shotName;   // picture of the dialog in the run's folder; empty: none
        QString title;      // out: the dialog's window title
        QString labelTexts; // out: every label's text followed by one space
        bool found = false; // out: a dialog was seen
    };

    explicit DialogAnswerer(ShotRun &shots);

    // Looks for the first visible top-level dialog delayMs from now, then every 100 ms, at most
    // 41 times. When one shows: records its title and labels, lets it paint for 250 ms, saves
    // its picture (no result line), then presses the button whose text matches the answer, or
    // rejects the dialog when none does. answer must outlive the looks.
    void answerSoon(Answer &answer, int delayMs);

private:
    void look(Answer &answer, int attempt);

    ShotRun &m_shots;
    QObject m_looks; // context of the pending looks
};
