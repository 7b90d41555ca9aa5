#pragma once

#include "ui/widgets/AnimatedValue.h"
#include "ui/widgets/HoverPress.h"

#include <QPointer>
#include <QWidget>

#include <functional>

// What a status chip tells; any other non-zero value looks like Info.
enum class StatusKind : int { Hidden = 0, Info = 1, Working = 2, Running = 3, Done = 4, Error = 5 };

namespace Pages {

// A status pill: a coloured dot (pulsing while something is under way) and a short text. Hidden
// until it gets a kind and a text. GUI thread only.
class StatusChip : public QWidget
{
public:
    explicit StatusChip(QWidget *parent = nullptr);
    ~StatusChip() override;

    // Kind 0 or an empty text hides the chip.
    void setState(StatusKind kind, const QString &text);

    int kind() const { return m_kind; }
    QString text() const { return m_text; }
    bool isPulsing() const;
    // The pulse's clock, for tests that step it instead of waiting.
    QVariantAnimation &pulseAnimation() { return m_pulse.animation; }
    double pulse() const { return m_pulse.value; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    std::function<void()> onClick;

    static QColor kindColour(int kind);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QFont chipFont() const;
    // Runs the pulse while a pulsing kind can be seen; a run under way goes on without a jump.
    void updatePulse();
    // A minimized window hides nothing from its children's point of view: its state changes are
    // watched on the window itself.
    void watchWindow();

    int m_kind = 0; // a StatusKind
    QString m_text;
    AnimatedValue m_pulse;
    HoverPress m_mouse;
    QPointer<QWidget> m_watchedWindow;
};

} // namespace Pages
