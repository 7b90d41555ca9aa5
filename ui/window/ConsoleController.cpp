/*
 * Collects output lines in one QTextDocument and shows it in up to two panels, the page and the
 * drawer. append redacts a line and then formats it into the document, so whatever the panels show
 * or copy has already been through redaction. The panels are built late: setStatus stores the
 * state as well as passing it on, and each builder applies the stored one. showDrawer builds the
 * drawer on first opening, which needs setDrawerAnchor to have been called before. A separate flag
 * remembers whether a launch opened the drawer.
 */
#include "ui/window/ConsoleController.h"

#include "ui/logic/ConsoleLineFormat.h"
#include "ui/logic/SecretRedaction.h"
#include "ui/widgets/ConsolePanel.h"
#include "ui/widgets/ConsoleView.h"
#include "ui/window/FolderOpening.h"

#include <QBoxLayout>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QPropertyAnimation>
#include <QScrollBar>
#include <QTextDocument>

using namespace Qt::StringLiterals;

namespace {

constexpr int drawerHeight = 300;
constexpr int drawerSlideMs = 240;

} // namespace

ConsoleController::ConsoleController(std::function<QStringList()> knownSecrets, QObject *parent)
    : QObject(parent)
    , m_knownSecrets(std::move(knownSecrets))
    // It gets its layout from the first console view: until then nothing measures the lines,
    // nor loads their fonts, for text nobody sees.
    , m_document(new QTextDocument(this))
{
    // Past this count the document drops its oldest blocks, so a long game session can't grow it
    // without end.
    m_document->setMaximumBlockCount(consoleMaxBlocks);
}

// An empty function is allowed and means there are no run tokens to hide.
void ConsoleController::setRunSecrets(std::function<QStringList()> runSecrets)
{
    m_runSecrets = std::move(runSecrets);
}

QString ConsoleController::redact(const QString &line) const
{
    // Both lists are fetched again for every line, so a token renewed during a run is hidden from
    // the next line on. A line already in the document isn't gone over again.
    QStringList secrets = m_knownSecrets ? m_knownSecrets() : QStringList();
    if (m_runSecrets)
        secrets += m_runSecrets();
    return redactSecretsIn(line, secrets);
}

void ConsoleController::append(const QString &source, const QString &line)
{
    formatConsoleLine(m_document, source, redact(line), QString(), QColor());
}

QWidget *ConsoleController::buildPage(QWidget *parent)
{
    auto *page = new QWidget(parent);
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
    m_pagePanel = new ConsolePanel(page, ConsolePanel::PageMode, m_document);
    layout->addWidget(m_pagePanel, 1);
    wireActions(m_pagePanel);
    // The colour doubles as the sign that a status was set: a default QColor is invalid, and then
    // the panel keeps its initial state.
    if (m_statusColour.isValid())
        m_pagePanel->setState(m_statusText, m_statusColour);
    return page;
}

void ConsoleController::buildDrawer()
{
    // The anchor must already sit in a parent whose layout is a QBoxLayout; neither is checked
    // here.
    QWidget *column = m_drawerAnchor->parentWidget();
    m_drawer = new QWidget(column);
    auto *layout = new QVBoxLayout(m_drawer);
    layout->setContentsMargins(0, 0, 0, 0);
    m_drawerPanel = new ConsolePanel(m_drawer, ConsolePanel::DrawerMode, m_document);
    layout->addWidget(m_drawerPanel);
    // Closing by hand also drops the launch's claim, so a later takeAutoOpened returns false.
    const auto closeDrawer = [this] {
        m_autoOpened = false;
        showDrawer(false, true);
    };
    m_drawerPanel->onHide = closeDrawer;
    m_drawerPanel->onExpand = [this, closeDrawer] {
        closeDrawer();
        emit pageRequested();
    };
    wireActions(m_drawerPanel);
    // Starting at height zero gives the first slide something to grow from.
    m_drawer->setMaximumHeight(0);
    m_drawer->hide();
    auto *columnLayout = qobject_cast<QBoxLayout *>(column->layout());
    // Inserting at the anchor's own index pushes the anchor down: with the anchor at 1, the drawer
    // becomes 1 and the anchor 2.
    columnLayout->insertWidget(columnLayout->indexOf(m_drawerAnchor), m_drawer);
    if (m_statusColour.isValid())
        m_drawerPanel->setState(m_statusText, m_statusColour);
}

// Both panels get the same handlers on the same document, so Clear in one empties the other too.
void ConsoleController::wireActions(ConsolePanel *panel)
{
    panel->onCopy = [this] {
        QGuiApplication::clipboard()->setText(m_document->toPlainText());
        emit toastRequested(tr("Console copied"));
    };
    panel->onOpenLogs = [this] { emit openLogsRequested(); };
    panel->onClear = [this] { m_document->clear(); };
}

void ConsoleController::setStatus(const QString &text, const QColor &colour)
{
    m_statusText = text;
    m_statusColour = colour;
    // A panel not built yet is null here and picks up the stored values when it is built.
    for (ConsolePanel *panel : {m_pagePanel, m_drawerPanel}) {
        if (panel)
            panel->setState(text, colour);
    }
}

void ConsoleController::showDrawer(bool show, bool animate)
{
    // Hiding a drawer that was never opened must not build it.
    if (!m_drawer && !show)
        return;
    if (show) {
        if (!m_drawer)
            buildDrawer();
        m_drawer->show();
        if (m_drawerPanel->view) {
            // Each opening starts at the newest line and follows new ones, even if the user had
            // scrolled up before.
            m_drawerPanel->view->followTail = true;
            QScrollBar *bar = m_drawerPanel->view->verticalScrollBar();
            bar->setValue(bar->maximum());
        }
    }
    const int target = show ? drawerHeight : 0;
    if (!animate) {
        m_drawer->setMaximumHeight(target);
        m_drawer->setMinimumHeight(target);
        m_drawer->setVisible(show);
        return;
    }
    auto *slide = new QPropertyAnimation(m_drawer, "maximumHeight", m_drawer);
    slide->setDuration(drawerSlideMs);
    slide->setEasingCurve(QEasingCurve::OutCubic);
    // Starting from the present height lets a drawer caught halfway turn round without a jump: at
    // 120 pixels, closing runs from 120 to 0.
    slide->setStartValue(m_drawer->height());
    slide->setEndValue(target);
    // An instant opening pins the minimum at 300 as well, which would hold the drawer open against
    // a shrinking maximum.
    m_drawer->setMinimumHeight(0);
    QWidget *drawer = m_drawer;
    // When closing, the drawer is hidden only after the slide, or it would vanish at once. The
    // drawer is the connection's context, so nothing runs if it is destroyed first.
    connect(slide, &QPropertyAnimation::finished, drawer,
            [drawer, show] { drawer->setVisible(show); });
    slide->start(QAbstractAnimation::DeleteWhenStopped);
}

void ConsoleController::autoOpenDrawer()
{
    m_autoOpened = true;
    showDrawer(true, true);
}

bool ConsoleController::takeAutoOpened()
{
    // Reading clears the flag, so one automatic opening can lead to at most one automatic closing.
    return std::exchange(m_autoOpened, false);
}
