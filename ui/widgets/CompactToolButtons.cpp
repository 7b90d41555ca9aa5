#include "ui/widgets/CompactToolButtons.h"

#include <QEvent>
#include <QLayout>
#include <QToolButton>

namespace {

class CompactToolButtons : public QObject
{
public:
    CompactToolButtons(QWidget *bar, const QList<QToolButton *> &buttons)
        : QObject(bar)
        , m_bar(bar)
        , m_buttons(buttons)
    {
        bar->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_bar
            && (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest))
            fit();
        return false;
    }

private:
    // What the texts take beyond the icons, measured at the first fit, when the bar sits in its
    // window with its style in place.
    void measure()
    {
        for (QToolButton *button : std::as_const(m_buttons)) {
            const int withText = button->sizeHint().width();
            button->setToolButtonStyle(Qt::ToolButtonIconOnly);
            m_textWidth += withText - button->sizeHint().width();
            button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        }
        m_measured = true;
    }

    void fit()
    {
        if (!m_measured)
            measure();
        // Measured at the preferred widths: the greeting and the status chip get their whole
        // texts before the buttons keep theirs.
        const int shown = m_bar->layout()->sizeHint().width();
        const int withTexts = m_compact ? shown + m_textWidth : shown;
        const bool compact = withTexts > m_bar->width();
        if (compact == m_compact)
            return;
        m_compact = compact;
        for (QToolButton *button : std::as_const(m_buttons)) {
            button->setToolButtonStyle(compact ? Qt::ToolButtonIconOnly
                                               : Qt::ToolButtonTextBesideIcon);
            button->setToolTip(compact ? button->text() : QString());
        }
    }

    QWidget *m_bar;
    QList<QToolButton *> m_buttons;
    int m_textWidth = 0;
    bool m_measured = false;
    bool m_compact = false;
};

} // namespace

void compactWhenNarrow(QWidget *bar, const QList<QToolButton *> &buttons)
{
    new CompactToolButtons(bar, buttons);
}
