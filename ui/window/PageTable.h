#pragma once

#include <QList>
#include <QString>

#include <functional>

class QStackedWidget;
class QWidget;

// The window's pages in the order of their stack, each with its key, its builder and what every
// showing refreshes. The first page is built at once; the others wait as empty stand-ins until
// first needed, so the first page paints sooner (the stack measures, and the window polishes,
// hidden pages too). GUI thread.
class PageTable
{
public:
    struct Page {
        QString key;
        std::function<QWidget *()> build;
        std::function<void()> refresh; // on every showing; may be empty
    };

    PageTable(QStackedWidget *stack, QList<Page> pages);

    // The page of key, built now if it was waiting; null for an unknown key.
    QWidget *ensure(const QString &key);
    // Shows the page of key and refreshes it; an unknown key shows the first page as it is.
    void show(const QString &key);
    // The key of the page the stack shows.
    QString currentKey() const;
    bool isShowing(const QString &key) const;

private:
    qsizetype indexOf(const QString &key) const;

    QStackedWidget *m_stack;
    QList<Page> m_pages;
};
