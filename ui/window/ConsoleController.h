#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class QTextDocument;
class QWidget;

class ConsolePanel;

// The window's console: one bounded document of launcher and game lines, shown by the console
// page and the bottom drawer, which are built when first needed and start from the lines and
// the state that came before them. Every line is redacted on its way in.
//
// Owned by the main window, GUI thread only. Copy, Open logs and Clear act on the document and
// the game's logs folder; what the console cannot do itself (a toast, showing its page) it asks
// for through its signals.
class ConsoleController : public QObject
{
    Q_OBJECT

public:
    // knownSecrets gives the tokens to hide at the moment a line arrives.
    ConsoleController(std::function<QStringList()> knownSecrets, QObject *parent);

    // The tokens of the game runs, hidden as well. The runs' controller sets them for as long as
    // it lives and empties them as it goes: it reports through this console, which therefore
    // outlives it, and so may never be read from here once gone.
    void setRunSecrets(std::function<QStringList()> runSecrets);

    QTextDocument *document() const { return m_document; }
    QString redact(const QString &line) const;
    void append(const QString &source, const QString &line);

    // The console page, made once under parent; the window's page stack owns it.
    QWidget *buildPage(QWidget *parent);
    // The drawer is inserted just above this widget in its parent's layout when it first opens.
    void setDrawerAnchor(QWidget *below) { m_drawerAnchor = below; }
    void showDrawer(bool show, bool animate);
    // Opens the drawer for a launch; the game's first "-atlas" line may close it again.
    void autoOpenDrawer();
    // True once after autoOpenDrawer, when the drawer is still the launch's to close.
    bool takeAutoOpened();

    // The state chip of both panels; an empty text hides it.
    void setStatus(const QString &text, const QColor &colour);

    // The panels and the drawer once built, else null.
    ConsolePanel *pagePanel() const { return m_pagePanel; }
    ConsolePanel *drawerPanel() const { return m_drawerPanel; }
    QWidget *drawer() const { return m_drawer; }

Q_SIGNALS:
    void toastRequested(const QString &text);
    void pageRequested();
    // Open logs: the selected instance's logs folder, which only the window knows.
    void openLogsRequested();

private:
    void buildDrawer();
    void wireActions(ConsolePanel *panel);

    std::function<QStringList()> m_knownSecrets;
    std::function<QStringList()> m_runSecrets;
    QTextDocument *m_document = nullptr;
    // Widgets of the window, which deletes them before this.
    ConsolePanel *m_pagePanel = nullptr;
    ConsolePanel *m_drawerPanel = nullptr;
    QWidget *m_drawer = nullptr;
    QWidget *m_drawerAnchor = nullptr;
    bool m_autoOpened = false;
    QString m_statusText;
    QColor m_statusColour;
};
