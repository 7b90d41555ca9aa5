#include "ui/widgets/ConsoleView.h"

#include "ui/theme/Palette.h"
#include "ui/widgets/Fonts.h"

#include <QScrollBar>

#include <algorithm>

using namespace Qt::StringLiterals;

ConsoleView::ConsoleView(QWidget *parent)
    : QPlainTextEdit(parent)
{
    setObjectName(u"halvoranConsole"_s);
    setReadOnly(true);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    // Only the view's own document is bounded here; a shared document keeps its owner's limit.
    document()->setMaximumBlockCount(ownBlockLimit);
    QFont font = monospaceFont();
    font.setPixelSize(12);
    setFont(font);
    setFrameShape(QFrame::NoFrame);
    setStyleSheet(
        u"QPlainTextEdit#halvoranConsole { background: #0c0d10; border: 1px solid #23242a; "
        "border-radius: 12px; padding: 10px 12px; selection-background-color: %1; }"_s.arg(
            styleSheetColour(accentColor)));

    QScrollBar *bar = verticalScrollBar();
    connect(bar, &QScrollBar::valueChanged, this, [this, bar](int value) {
        followTail = value >= bar->maximum() - followSlack;
    });
    connect(bar, &QScrollBar::rangeChanged, this, [this, bar](int, int maximum) {
        // A range that shrinks under a reader (the console cleared) leaves them at the end, and
        // the bar will not report a value change for it.
        if (!followTail && std::min(bar->value(), maximum) >= maximum - followSlack)
            followTail = true;
        if (followTail)
            bar->setValue(maximum);
    });
}

ConsoleView::~ConsoleView() = default;
