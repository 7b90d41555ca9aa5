#pragma once

#include <QPlainTextEdit>

// The console's read-only monospace text view. It keeps the newest line in sight while the user
// stays at the bottom, and leaves the view alone once they scroll up. GUI thread only.
class ConsoleView : public QPlainTextEdit
{
public:
    explicit ConsoleView(QWidget *parent = nullptr);
    ~ConsoleView() override;

    // True while the scroll bar sits within followSlack steps of its end; new text then scrolls
    // the view down. Owners set it to pull the view back to the end.
    bool followTail = true;

    static constexpr int followSlack = 6;
    static constexpr int ownBlockLimit = 4000;
};
