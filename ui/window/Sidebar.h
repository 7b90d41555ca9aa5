#pragma once

#include <QFrame>
#include <QList>
#include <QMap>
#include <QString>

#include <functional>

class InstanceRail;
class QAbstractButton;
class QSpacerItem;
class QVBoxLayout;

// The window's left column: the logo, the page buttons, the instance rail with its "more"
// button, New instance and Settings. Every part is centred at its fixed width. On a window
// shorter than its designed minimum the rail keeps room for one whole instance button: the gaps
// between the parts give way first, then the logo (the Home button does what it does).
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

    bool eventFilter(QObject *watched, QEvent *event) override;

    // The page buttons by page key.
    const QMap<QString, QAbstractButton *> &pageButtons() const { return m_pageButtons; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    // A button that shows page, kept in the page buttons by its key.
    QAbstractButton *addPageButton(const QString &tooltip, const QString &iconName,
                                   const QString &page);
    // The part and then the gap below it, of the designed height.
    void addPart(QWidget *part, int gapBelow);
    void addGap(int height);
    // The gaps and the logo follow the sidebar's height and the more button's showing.
    void fitHeight();

    Host m_host;
    QMap<QString, QAbstractButton *> m_pageButtons;
    QVBoxLayout *m_layout = nullptr;
    QWidget *m_logo = nullptr;
    QWidget *m_more = nullptr;
    QList<QWidget *> m_parts; // of fixed height, the rail's area excepted
    QList<QSpacerItem *> m_gaps;
    QList<int> m_designedGaps;
    qsizetype m_gapBelowRail = -1; // only there while the more button shows
};
