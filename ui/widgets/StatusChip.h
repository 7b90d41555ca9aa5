#pragma once

#include "ui/logic/StatusKind.h"
#include "ui/widgets/AnimatedValue.h"
#include "ui/widgets/HoverPress.h"

#include <QPointer>
#include <QWidget>

#include <functional>


// A status pill: a coloured dot (pulsing while something is under way) and a short text. Hidden
// until it gets a kind and a text. GUI thread only.
class StatusChip : public QWidget
{
public:
    explicit StatusChip(QWidget *parent = nullptr);
    ~StatusChip() override;

    // Hidden or an empty text hides the chip.
    void setState(StatusKind kind, const QString &text);

    StatusKind kind() const { return m_kind; }
    QString text() const { return m_text; }
    bool isPulsing() const;
    // The pulse's clock, for tests that step it instead of waiting.
    QVariantAnimation &pulseAnimation() { return m_pulse.animation; }
    double pulse() const { return m_pulse.value; }

    // Says which part of the text gives way where the chip is too short for all of it: the text
    // is sentence with its %1 filled by name, and the name is elided first, so that the other
    // words stay whole, down to nameless, said in its place where no letter of the name is left
    // (NameInSentence). Until the next setState.
    void letNameGiveWay(const QString &sentence, const QString &name, const QString &nameless);
    // The text as drawn at the chip's width.
    QString shownText() const;
    // Whether work under way keeps room for its words in a crowded bar, its neighbours giving
    // way (on at first). Off beside a neighbour that must stay whole, which that room would
    // squeeze: the chip gives way as it does for any other news.
    void setKeepsRoomForWork(bool keeps);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    std::function<void()> onClick;

    static QColor kindColour(StatusKind kind);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QFont chipFont() const;
    // Where the text goes: right of the dot, clear of the round end.
    QRectF textRect() const;
    // Runs the pulse while a pulsing kind can be seen; a run under way goes on without a jump.
    void updatePulse();
    // A minimized window hides nothing from its children's point of view: its state changes are
    // watched on the window itself.
    void watchWindow();

    StatusKind m_kind = StatusKind::Hidden;
    QString m_text;
    QString m_sentence; // m_text with its name as %1, when the name gives way
    QString m_name;
    QString m_nameless;
    bool m_keepsRoomForWork = true;
    AnimatedValue m_pulse;
    HoverPress m_mouse;
    QPointer<QWidget> m_watchedWindow;
};

