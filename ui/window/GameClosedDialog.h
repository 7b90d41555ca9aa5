#pragma once

#include <QString>
#include <QStringList>

class QDialog;
class QWidget;

// What the dialog about a game that closed unexpectedly shows. It holds copies, so the dialog
// stays usable after the run's record is gone.
struct GameClosedReport {
    int exitCode = 0;
    QStringList tail;    // the game's last lines, oldest first
    QString crashReport; // the run's crash report, empty when there is none
    QString logsDir;     // the game folder's "logs"
};

// The "Minecraft closed" dialog, window-modal over parent, not yet shown; it deletes itself
// when closed.
QDialog *makeGameClosedDialog(QWidget *parent, const GameClosedReport &report);

// Opens the "Minecraft closed" dialog window-modal over parent and returns at once; the dialog
// deletes itself when closed. With HALVORAN_NO_DIALOGS set it writes the tail to the message
// log as "GAMELOG <line>" instead and shows nothing.
void showGameClosedDialog(QWidget *parent, const GameClosedReport &report);
