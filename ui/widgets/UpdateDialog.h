#pragma once

#include "ui/widgets/Overlay.h"

#include <functional>

class QFrame;
class QLabel;
class QPushButton;

// The in-window offer of a new launcher build: an overlay over its parent (the window's central
// widget) with a centred card, "Later" and "Update". While an update runs the owner swaps the
// buttons for the progress area; the dialog then cannot be dismissed. The owner positions,
// raises, shows and focuses it and writes the labels and areas below directly. Texts show as
// plain text. GUI thread.
class UpdateDialog : public Overlay
{
public:
    explicit UpdateDialog(QWidget *parent);
    ~UpdateDialog() override;

    // The error state: the buttons are back, the title says the update failed and Update reads
    // "Try again".
    void showError(const QString &detail);

    std::function<void()> onUpdate; // Update, Return or Enter in the offer state
    std::function<void()> onLater;  // after Later or Escape has hidden the dialog

    QFrame *card = nullptr;
    QLabel *titleLabel = nullptr;
    QLabel *detailLabel = nullptr;
    QLabel *progressLabel = nullptr;
    QWidget *buttonRow = nullptr;
    QWidget *progressArea = nullptr; // hidden until an update runs
    QPushButton *laterButton = nullptr;
    QPushButton *updateButton = nullptr;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void later();
};

