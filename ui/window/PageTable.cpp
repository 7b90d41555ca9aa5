#include "ui/window/PageTable.h"

#include <QStackedWidget>

PageTable::PageTable(QStackedWidget *stack, QList<Page> pages)
    : m_stack(stack)
    , m_pages(std::move(pages))
{
    for (qsizetype index = 0; index < m_pages.size(); ++index)
        m_stack->addWidget(index == 0 ? std::exchange(m_pages[0].build, {})()
                                      : new QWidget(m_stack));
}

qsizetype PageTable::indexOf(const QString &key) const
{
    for (qsizetype index = 0; index < m_pages.size(); ++index) {
        if (m_pages.at(index).key == key)
            return index;
    }
    return -1;
}

QWidget *PageTable::ensure(const QString &key)
{
    const qsizetype index = indexOf(key);
    if (index < 0)
        return nullptr;
    // Taken before it runs: a builder that asks for its own page gets the stand-in, not a loop.
    if (const std::function<QWidget *()> build = std::exchange(m_pages[index].build, {})) {
        QWidget *placeholder = m_stack->widget(int(index));
        m_stack->insertWidget(int(index), build());
        m_stack->removeWidget(placeholder);
        delete placeholder;
    }
    return m_stack->widget(int(index));
}

void PageTable::show(const QString &key)
{
    const qsizetype index = indexOf(key);
    if (index < 0) {
        m_stack->setCurrentIndex(0);
        return;
    }
    ensure(key);
    m_stack->setCurrentIndex(int(index));
    if (const std::function<void()> &refresh = m_pages.at(index).refresh)
        refresh();
}

QString PageTable::currentKey() const
{
    const int index = m_stack->currentIndex();
    return index >= 0 && index < m_pages.size() ? m_pages.at(index).key : QString();
}

bool PageTable::isShowing(const QString &key) const
{
    return currentKey() == key;
}
