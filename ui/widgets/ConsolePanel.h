#pragma once

#include <QColor>
#include <QFrame>

#include <functional>

class QComboBox;
class QLabel;
class QTextDocument;

class ConsoleView;

// The console block: a header (terminal badge, "Console", a state chip, a session picker the
// owner fills and shows, Copy, Open logs folder, Clear, and in the drawer form Expand and a close
// button) above the console view. The panel does nothing itself: each button calls its callback
// when the owner has set one. GUI thread only.
class ConsolePanel : public QFrame
{
public:
    enum Mode : int { PageMode = 0, DrawerMode = 1 };

    // With a shared document the view shows it instead of its own; the document must outlive
    // the panel. A shared document without a plain-text layout gets one.
    ConsolePanel(QWidget *parent, int mode, QTextDocument *sharedDocument);
    ~ConsolePanel() override;

    // An empty text hides the chip; otherwise it shows the text in the colour as a pill.
    void setState(const QString &text, const QColor &colour);

    std::function<void()> onCopy;
    std::function<void()> onOpenLogs;
    std::function<void()> onClear;
    std::function<void()> onHide;
    std::function<void()> onExpand;
    std::function<void(int)> onSessionPicked;

    const int mode;
    QLabel *stateChip = nullptr;
    QComboBox *sessionPicker = nullptr;
    ConsoleView *view = nullptr;
};
