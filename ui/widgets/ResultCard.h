#pragma once

#include "ui/widgets/CardFrame.h"

#include <QImage>
#include <QString>
#include <QStringList>

#include <functional>

class QLabel;
class QPushButton;


class ElidingLabel;

// One search result of the browse page: an 84 px thumbnail, the title with its author (a long
// title is cut with an ellipsis and told whole in its tool tip), two lines of description and
// up to four category chips, and on the right the download, follower and age rows above the
// project-page and Install buttons. Every text comes from outside and is
// shown as plain text. The owner sets the Install button's state and answers its clicks.
// GUI thread only.
class ResultCard : public CardFrame
{
public:
    struct Texts {
        QString title;
        QString author;
        QString description;
        QStringList chips;
        QString downloads;
        QString follows;
        QString age; // may be empty (no readable date): the card then has no age row
    };

    // What the Install button offers.
    enum class Action {
        Install,        // enabled, "Install"
        Installed,      // disabled with a check mark
        CreateInstance, // a modpack: "Create instance"
    };

    ResultCard(const Texts &texts, QWidget *parent);
    ~ResultCard() override;

    // Replaces the placeholder tile; a null image keeps it.
    void setThumbnail(const QImage &image);
    void setAction(Action action);
    // The project page's button is disabled when the project has no page address.
    void setPageAvailable(bool available);

    QLabel *thumbnail() const { return m_thumbnail; }
    ElidingLabel *titleLabel() const { return m_title; }
    // "by" and the author; null when the project names no author.
    ElidingLabel *bylineLabel() const { return m_byline; }
    QPushButton *pageButton() const { return m_pageButton; }
    QPushButton *installButton() const { return m_installButton; }
    Action action() const { return m_action; }

    std::function<void()> onOpenPage;
    std::function<void()> onInstall;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLayout *makeTitleRow(const Texts &texts);
    // Brings the smaller byline down onto the title's baseline, two spaces after the title, by
    // the fonts the window's sheet gives both; they change when the card enters the window.
    void alignByline();
    // A row of an icon and its text; none for an empty text.
    void addMetaRow(QLayout *column, const QString &iconName, const QString &text);
    void applyInstallLook();

    QLabel *m_thumbnail = nullptr;
    ElidingLabel *m_title = nullptr;
    ElidingLabel *m_byline = nullptr;
    QPushButton *m_pageButton = nullptr;
    QPushButton *m_installButton = nullptr;
    Action m_action = Action::Install;
};

