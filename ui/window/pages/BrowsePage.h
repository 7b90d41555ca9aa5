#pragma once

#include "content/ModrinthService.h"
#include "core/InstanceRecord.h"
#include "ui/window/pages/BrowseTargetRow.h"

#include <QImage>
#include <QLabel>
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <functional>

class QComboBox;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
struct ContentServices;

struct InstanceEntry;
class PillTabs;
class ResultCard;

// The browse page: Modrinth's search for mods, resource packs, data packs and shaders (the
// Modpacks tab exists but only openBrowse() reaches it), filtered for the game version of the
// browse target, the instance that installs land in, which its "Installing to" row
// (BrowseTargetRow) shows and picks. Typing searches after a pause, tab and sort at once; "Load
// more" adds the next 20 results. Only the newest request's reply touches the list. A new search
// takes the cards of the one before and their count away at once, so a failed one shows its
// error alone; a failed "Load more" keeps the cards above the error and asks for the same page
// again.
//
// The cards mark projects the target holds already from the shared installed index, which is
// rebuilt off the GUI thread for every new list and whenever syncInstalled() is called.
// GUI thread.
class BrowsePage : public QWidget
{
public:
    // What the page needs of the window.
    struct Host {
        BrowseTargetRow::Host instances; // the selected instance and the instances to pick from
        std::function<void(const QString &url, std::function<void(const QImage &)> done)> loadImage;
        // Installs a hit (with "_type" set to the tab's project type).
        // Install pressed on a card, with the instance the row shows as the target.
        std::function<void(const QJsonObject &hit, const Instances::Info &target,
                           QPushButton *button)>
            install;
        bool offline = false; // no Modrinth lookups of installed files
    };

    // One card of the list with the hit it shows.
    struct Result {
        QPointer<ResultCard> card;
        QJsonObject hit;
        QString projectType; // the tab's type when it was asked for
    };

    BrowsePage(ContentServices &services, Host host, QWidget *parent = nullptr);
    ~BrowsePage() override;

    // Chooses the target (an empty id keeps the chosen one) and makes a kind tab current at
    // once, the hidden Modpacks tab included; an index outside the tabs keeps the current one.
    void aim(int tab, const QString &instanceId);
    // A new list (append false) or the next page below the cards shown.
    void search(bool append);
    // Shows the target in the "Installing to" row.
    void refreshTarget();
    // Sets every card's Install button from the installed index.
    void refreshInstallButtons();
    // Rebuilds the installed index for the target and tab, then refreshes the buttons.
    void syncInstalled();

    // The instance installs land in: the chosen one while it is usable, else the selected one.
    Instances::Info target() const;
    // The project type of the current tab.
    QString projectType() const;
    // Nothing shown yet: no cards, no "Searching", no empty or error block.
    bool isListEmpty() const;

    PillTabs *tabs() const { return m_tabs; }
    QLineEdit *queryField() const { return m_query; }
    QComboBox *sortBox() const { return m_sort; }
    QLabel *countLine() const { return m_header; }
    QPushButton *moreButton() const { return m_more; }
    BrowseTargetRow *targetRow() const { return m_targetRow; }
    QWidget *listWidget() const { return m_listWidget; }
    const QList<Result> &results() const { return m_results; }

private:
    struct Request {
        int serial = 0;
        bool append = false;
        QString projectType;
        QString gameVersion;
    };

    QWidget *buildTopRow();
    QWidget *buildSearchRow();
    QWidget *buildResultArea();
    void onReply(const Request &request, const RequestOutcome &outcome, const QJsonObject &reply);
    void showFailure(const Request &request, const RequestOutcome &outcome);
    // targetId: the target's id, read once for a whole list of cards.
    void addCard(const QJsonObject &hit, const QString &projectType, const QString &targetId);
    void updateInstallButton(const Result &result, const QString &targetId) const;
    void rebuildInstalled(const Instances::Info &target, const QString &projectType);

    ContentServices &m_services;
    Host m_host;
    int m_shown = 0;
    int m_serial = 0;
    int m_scanSerial = 0;
    QTimer m_debounce;
    QList<Result> m_results;
    QPointer<QLabel> m_searching;
    QPointer<QWidget> m_failure;

    PillTabs *m_tabs = nullptr;
    QLineEdit *m_query = nullptr;
    QComboBox *m_sort = nullptr;
    QLabel *m_header = nullptr;
    QWidget *m_listWidget = nullptr;
    QVBoxLayout *m_list = nullptr;
    QPushButton *m_more = nullptr;
    BrowseTargetRow *m_targetRow = nullptr;
};
