// The window's console: redaction, the shared document, the console page and the drawer.
#include "ui/window/HomeWindow.h"

#include "core/Paths.h"
#include "ui/logic/ConsoleLineFormat.h"
#include "ui/logic/SecretRedaction.h"
#include "ui/widgets/ConsolePanel.h"
#include "ui/widgets/ConsoleView.h"
#include "ui/window/FolderOpening.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QScrollBar>
#include <QStackedWidget>
#include <QPropertyAnimation>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr int drawerHeight = 300;
constexpr int drawerSlideMs = 240;

} // namespace

QString HomeWindow::redactSecrets(const QString &line) const
{
    QStringList secrets = {account.accessToken, account.msRefreshToken};
    for (const Account &known : accounts)
        secrets << known.accessToken << known.msRefreshToken;
    secrets << runningGameSecrets() << wallet.secretTokens();
    return redactSecretsIn(line, secrets);
}

void HomeWindow::appendConsoleLine(const QString &source, const QString &line)
{
    if (consoleDocument)
        formatConsoleLine(consoleDocument, source, redactSecrets(line), QString(), QColor());
}

QWidget *HomeWindow::buildConsolePage()
{
    auto *page = new QWidget(pages);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(28, 20, 28, 24);
    layout->setSpacing(10);
    auto *title = new QLabel(tr("Console"), page);
    title->setObjectName(u"halvoranPageTitle"_s);
    layout->addWidget(title);
    auto *sub = new QLabel(tr("Live output from the launcher and the game. Tokens are removed "
                              "before anything shows up here."),
                           page);
    sub->setObjectName(u"halvoranPageSub"_s);
    layout->addWidget(sub);
    layout->addSpacing(4);
    consolePagePanel = new Pages::ConsolePanel(page, Pages::ConsolePanel::PageMode, consoleDocument);
    layout->addWidget(consolePagePanel, 1);
    return page;
}

void HomeWindow::ensureConsolePage()
{
    if (consolePagePanel)
        return;
    replacePlaceholderPage(u"console"_s, buildConsolePage());
    consolePagePanel->onCopy = consoleCopyAction;
    consolePagePanel->onOpenLogs = consoleOpenLogsAction;
    consolePagePanel->onClear = consoleClearAction;
    if (consoleStatusColour.isValid())
        consolePagePanel->setState(consoleStatusText, consoleStatusColour);
}

void HomeWindow::ensureConsoleDrawer()
{
    if (consoleDrawer)
        return;
    // The drawer sits between the pages and the task bar.
    const QFrame *taskBar = status().taskBar();
    auto *column = qobject_cast<QBoxLayout *>(taskBar->parentWidget()->layout());
    column->insertWidget(column->indexOf(taskBar), buildConsoleDrawer(taskBar->parentWidget()));
    if (consoleStatusColour.isValid())
        consoleDrawerPanel->setState(consoleStatusText, consoleStatusColour);
}

QWidget *HomeWindow::buildConsoleDrawer(QWidget *parent)
{
    consoleDrawer = new QWidget(parent);
    auto *layout = new QVBoxLayout(consoleDrawer);
    layout->setContentsMargins(0, 0, 0, 0);
    consoleDrawerPanel =
        new Pages::ConsolePanel(consoleDrawer, Pages::ConsolePanel::DrawerMode, consoleDocument);
    layout->addWidget(consoleDrawerPanel);
    const auto closeDrawer = [this] {
        consoleAutoOpened = false;
        showConsoleDrawer(false, true);
    };
    consoleDrawerPanel->onHide = closeDrawer;
    consoleDrawerPanel->onExpand = [this, closeDrawer] {
        closeDrawer();
        showPage(u"console"_s);
    };
    consoleDrawerPanel->onCopy = consoleCopyAction;
    consoleDrawerPanel->onOpenLogs = consoleOpenLogsAction;
    consoleDrawerPanel->onClear = consoleClearAction;
    consoleDrawer->setMaximumHeight(0);
    consoleDrawer->hide();
    return consoleDrawer;
}

void HomeWindow::setConsoleStatus(const QString &text, const QColor &colour)
{
    consoleStatusText = text;
    consoleStatusColour = colour;
    for (Pages::ConsolePanel *panel : {consolePagePanel, consoleDrawerPanel}) {
        if (panel)
            panel->setState(text, colour);
    }
}

void HomeWindow::showConsoleDrawer(bool show, bool animate)
{
    if (!consoleDrawer && !show)
        return;
    if (show) {
        ensureConsoleDrawer();
        consoleDrawer->show();
        if (consoleDrawerPanel && consoleDrawerPanel->view) {
            consoleDrawerPanel->view->followTail = true;
            QScrollBar *bar = consoleDrawerPanel->view->verticalScrollBar();
            bar->setValue(bar->maximum());
        }
    }
    const int target = show ? drawerHeight : 0;
    if (!animate) {
        consoleDrawer->setMaximumHeight(target);
        consoleDrawer->setMinimumHeight(target);
        consoleDrawer->setVisible(show);
        return;
    }
    auto *slide = new QPropertyAnimation(consoleDrawer, "maximumHeight", consoleDrawer);
    slide->setDuration(drawerSlideMs);
    slide->setEasingCurve(QEasingCurve::OutCubic);
    slide->setStartValue(consoleDrawer->height());
    slide->setEndValue(target);
    consoleDrawer->setMinimumHeight(0);
    QWidget *drawer = consoleDrawer;
    connect(slide, &QPropertyAnimation::finished, drawer,
            [drawer, show] { drawer->setVisible(show); });
    slide->start(QAbstractAnimation::DeleteWhenStopped);
}

void HomeWindow::makeConsoleActions()
{
    consoleCopyAction = [this] {
        QGuiApplication::clipboard()->setText(consoleDocument->toPlainText());
        showToast(tr("Console copied"));
    };
    consoleOpenLogsAction = [this] { openFolder(selectedGameDir() + "/logs"_L1); };
    consoleClearAction = [this] { consoleDocument->clear(); };
}
