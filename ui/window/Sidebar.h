#pragma once

#include <QFrame>
#include <QMap>
#include <QString>

#include <functional>

class InstanceRail;
class QAbstractButton;

// The window's left column: the logo, the page buttons, the instance rail with its "more"
// button, New instance and Settings. Every part is centred at its fixed width.
//
// Reaches the window only through its Host; the rail is the window's and outlives the bar.
// GUI thread.
class Sidebar : public QFrame
{
public:
    struct Host {
        std::function<void(const QString &page)> showPage;
    };

    Sidebar(Host host, InstanceRail &rail, QWidget *parent);
    ~Sidebar() override;

    // The page buttons by page key.
    const QMap<QString, QAbstractButton *> &pageButtons() const { return m_pageButtons; }

private:
    // A button that shows page, kept in the page buttons by its key.
    QAbstractButton *addPageButton(const QString &tooltip, const QString &iconName,
                                   const QString &page);

    Host m_host;
    QMap<QString, QAbstractButton *> m_pageButtons;
};
